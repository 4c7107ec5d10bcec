#!/usr/bin/env bash
# Runs a command with TMPDIR set to a fresh, empty directory and a private
# runtime directory (XDG_RUNTIME_DIR, mode 0700), then fails when the
# command left anything in TMPDIR: whatever a test makes there, it removes.
#
# usage: scripts/fresh-tmp.sh NAME COMMAND [ARG ...]
set -euo pipefail
name=$1
shift
scratch=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tmp"
mkdir -m 700 "$scratch/runtime"
status=0
TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/runtime" "$@" || status=$?
left=$(find "$scratch/tmp" -mindepth 1 -maxdepth 1 -printf '  %f\n' | sort)
if [ -n "$left" ]; then
  echo "$name: left behind in TMPDIR by the run:" >&2
  echo "$left" >&2
  status=1
fi
exit "$status"

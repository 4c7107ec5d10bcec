#!/usr/bin/env bash
# Runs a test executable on an X server of its own, for what only X11 has
# (the primary selection): a private Xvfb on the first free display, and
# QT_QPA_PLATFORM=xcb for this run alone, so that runs in parallel never
# share a server. Without Xvfb the run is skipped (exit 77) and says why.
#
# usage: run_on_xvfb.sh EXECUTABLE [ARG ...]
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "run_on_xvfb.sh: skipped: Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
# Xvfb writes its display's number on its standard output once it takes clients.
coproc XVFB { exec Xvfb -displayfd 1 -nolisten tcp -screen 0 1600x1200x24 2>/dev/null; }
xvfb_pid=$XVFB_PID
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
if ! read -r -t 30 display <&"${XVFB[0]}"; then
  echo "run_on_xvfb.sh: Xvfb did not start" >&2
  exit 1
fi
# Under AddressSanitizer: libxkbcommon-x11 hands strndup a keymap name with
# no NUL after it, which is allowed, but strict string checks read past it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}strict_string_checks=0"
# No session bus either: the run stays off the desktop's (screen readers'
# bus included), and D-Bus never starts one of its own for it.
DISPLAY=":$display" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$@"

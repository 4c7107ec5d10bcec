#!/usr/bin/env bash
# Installs what is missing on Debian 12, as root.
#
# usage: scripts/install-deps.sh [--run] [--list]
#   (none)  what building the program and running every test needs
#   --run   only what building and running the program needs
#   --list  print the chosen packages, one a line, and install nothing
set -euo pipefail
# Building and running the program: compiler, build tools, Qt 6 Widgets and
# the dialog font.
run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  fonts-dejavu-core
)
# The tests on top: GoogleTest, Xvfb for screenshots, openbox and the xcb
# headers for where message boxes open under a window manager, clang with
# libFuzzer for the fuzz targets.
test_packages=(
  libgtest-dev libgmock-dev
  xvfb xauth openbox libxcb1-dev
  clang libclang-rt-14-dev
)

packages=("${run_packages[@]}" "${test_packages[@]}")
list_only=0
for arg in "$@"; do
  case "$arg" in
    --run) packages=("${run_packages[@]}") ;;
    --list) list_only=1 ;;
    *) echo "install-deps.sh: unknown option '$arg' (there are: --run --list)" >&2; exit 2 ;;
  esac
done
if [ "$list_only" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in build/bin
# (its start directory holds uir/ and an optional language.dat).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd "${BUILD_DIR:-build}/bin"
exec ./kremalyx_win "$@"

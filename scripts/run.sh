#!/usr/bin/env bash
# Installs what is missing for building and running the program (no test
# tools), builds the program, its viewer, the button images and the example
# working directory, and starts the program in build/bin (its start
# directory holds uir/ and an optional language.dat).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --run
bash scripts/build.sh --run
cd "${BUILD_DIR:-build}/bin"
exec ./kremalyx_win "$@"

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (GUI tests headless):
# the normal build, the same tests built with the sanitizers, then each fuzz
# target of the result loading for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Test discovery runs the GUI test executables at build time too, so the
# build gets the private directories of a test run as well.
export QT_QPA_PLATFORM=offscreen
bash scripts/fresh-tmp.sh build bash scripts/build.sh
# Each suite runs in a fresh TMPDIR that must be empty again afterwards.
bash scripts/fresh-tmp.sh tests ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
bash scripts/test-sanitized.sh
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"

#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $ASAN_BUILD_DIR) and runs them: a memory error, a leak or
# undefined behaviour fails the test that met it, and so does a file or
# directory left behind in TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ASAN_BUILD_DIR:-build-asan}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cmake -S . -B "$build_dir" -G Ninja -DSANITIZE=ON
# Test discovery runs the test executables at build time.
bash scripts/fresh-tmp.sh sanitized-build cmake --build "$build_dir" -j "$(nproc)"
bash scripts/fresh-tmp.sh sanitized-tests ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

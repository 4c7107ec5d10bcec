#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR).
#
# usage: scripts/build.sh [--run] [-- BUILD-TOOL-ARGS ...]
#   (none)  everything: the program, the tests, the tools and the benchmarks
#   --run   only the program, its viewer, the button images and the
#           example working directory; GoogleTest is not needed
# Arguments after -- go to the build tool (e.g. -- -n for ninja's dry run).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
run_targets=(kremalyx_win text_viewer button_images example_workdir)

configure=(-DBUILD_TESTING=ON)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --run) configure=(-DBUILD_TESTING=OFF); targets=("${run_targets[@]}"); shift ;;
    --) shift; break ;;
    *) echo "build.sh: unknown option '$1' (there are: --run, -- BUILD-TOOL-ARGS)" >&2; exit 2 ;;
  esac
done

cmake -S . -B "$build_dir" -G Ninja "${configure[@]}"
target_args=()
for t in "${targets[@]}"; do
  target_args+=(--target "$t")
done
cmake --build "$build_dir" -j "$(nproc)" "${target_args[@]}" -- "$@"

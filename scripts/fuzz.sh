#!/usr/bin/env bash
# Fuzzes the result loading: builds the libFuzzer targets with clang (into
# build-fuzz/, or $FUZZ_BUILD_DIR), writes their seed corpora from the
# working-directory writer and runs each target for SECONDS seconds
# (default 20). Exits non-zero on any finding: a crash, a sanitizer report, a
# broken check, a timeout, or a memory use beyond what the input could need.
#
# usage: scripts/fuzz.sh [SECONDS] [TARGET ...]
#
# The corpus grown by a run stays in <build>/fuzz-corpus/ for the next one;
# reproducers land in <build>/fuzz-findings/<target>/, logs in
# <build>/fuzz-logs/. A reproducer runs again with
#   FUZZ_SHOW_OUTCOME=1 <build>/bin/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift $(( $# > 0 ? 1 : 0 ))
all_targets=(control_file_fuzz framed_record_fuzz result_load_fuzz)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all_targets[@]}")
fi
for target in "${targets[@]}"; do
  case " ${all_targets[*]} " in
    *" $target "*) ;;
    *) echo "fuzz.sh: no fuzz target '$target' (there are: ${all_targets[*]})" >&2; exit 2 ;;
  esac
done
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBUILD_GUI=OFF -DBUILD_FUZZERS=ON
cmake --build "$build_dir" --target fuzzers -j "$(nproc)"

# Scratch working directories of the targets and the seeds live here.
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build_dir/bin/make_fuzz_seeds" "$work/seeds"

max_len() {
  case "$1" in
    result_load_fuzz) echo 12000 ;;  # a container of six small files
    *) echo 4096 ;;
  esac
}

mkdir -p "$build_dir/fuzz-logs"
status=0
for target in "${targets[@]}"; do
  corpus="$build_dir/fuzz-corpus/$target"
  findings="$build_dir/fuzz-findings/$target"
  log="$build_dir/fuzz-logs/$target.log"
  # The target's scratch directories go here and must be gone at its end.
  scratch="$work/tmp-$target"
  mkdir -p "$corpus" "$findings" "$scratch"
  echo "== $target: ${seconds} s"
  # 2048 MB of memory, and no single allocation above it: no input here comes
  # near either, so reaching one is a finding.
  if TMPDIR="$scratch" "$build_dir/bin/$target" \
      -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -max_len="$(max_len "$target")" -print_final_stats=1 \
      -artifact_prefix="$findings/" \
      "$corpus" "$work/seeds/$target" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    status=1
    echo "FINDING in $target (log: $log):"
    grep -E 'FUZZ FINDING|ERROR: |SUMMARY: |runtime error|Test unit written' "$log" | head -20 || tail -30 "$log"
  fi
  if [ -n "$(ls -A "$scratch")" ]; then
    status=1
    echo "$target left behind in TMPDIR: $(ls -A "$scratch" | tr '\n' ' ')"
  fi
done
if [ "$status" -ne 0 ]; then
  echo "fuzz.sh: findings; reproducers in $build_dir/fuzz-findings/" >&2
fi
exit "$status"

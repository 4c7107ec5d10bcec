#!/usr/bin/env bash
# The run command stays light: its package list holds no test tool, and its
# build makes the program, the viewer, the button images and the example
# working directory only, without GoogleTest.
#
# usage: run_command_check.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work_dir=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Packages only the tests need, whatever the install script's own lists say.
test_only='^(libgtest|libgmock|googletest|libbenchmark|clang|libclang|llvm|lld|xvfb|xauth|xdotool|imagemagick|gdb|valgrind)'
run_packages=$(bash "$source_dir/scripts/install-deps.sh" --run --list)
all_packages=$(bash "$source_dir/scripts/install-deps.sh" --list)
if grep -E "$test_only" <<<"$run_packages" >/dev/null; then
  fail "the run command installs test tools: $(grep -E "$test_only" <<<"$run_packages" | tr '\n' ' ')"
fi
for p in $run_packages; do
  grep -qx "$p" <<<"$all_packages" || fail "the test command does not install $p, which building needs"
done
for p in libgtest-dev clang xvfb; do
  grep -qx "$p" <<<"$all_packages" || fail "the test command does not install $p"
done

# Everything the run build would make, from scratch.
rm -rf "$work_dir"
commands=$(BUILD_DIR="$work_dir" bash "$source_dir/scripts/build.sh" --run -- -t commands 2>&1) ||
  { echo "$commands" >&2; fail "the run command's build does not configure"; }
made=$(grep -oE ' -o [^ ]+' <<<"$commands" | sed 's/^ -o //' | grep -vE '\.(o|a)$' | xargs -r -n1 basename | sort -u)
expected=$'kremalyx_win\nmake_button_images\ntext_viewer\nwrite_workdir'
[ "$made" = "$expected" ] || fail "the run command links $(tr '\n' ' ' <<<"$made")instead of $(tr '\n' ' ' <<<"$expected")"
if grep -E '_test|_fuzz|bench|gtest' <<<"$commands" >/dev/null; then
  fail "the run command builds test code: $(grep -oE '[^ /]*(_test|_fuzz|bench|gtest)[^ ]*' <<<"$commands" | sort -u | head -5 | tr '\n' ' ')"
fi
grep -q 'work/Case1' <<<"$commands" || fail "the run command does not write the example working directory"
grep -q 'bin/uir' <<<"$commands" || fail "the run command does not draw the button images"
if grep -q '^GTest_DIR' "$work_dir/CMakeCache.txt" 2>/dev/null; then
  fail "the run command's configuration looks for GoogleTest"
fi
rm -rf "$work_dir"
[ "$failures" -eq 0 ] && echo "run command: packages and targets as they should be"
exit $((failures > 0))

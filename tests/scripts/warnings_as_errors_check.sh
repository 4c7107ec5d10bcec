#!/usr/bin/env bash
# CI=true makes every compiler warning an error at each configure, also of a
# build directory configured before without it; without CI=true,
# -DWARNINGS_AS_ERRORS decides, and goes on deciding once CI is gone.
# Only configures (no GUI, no tests), so it takes a second or two.
#
# usage: warnings_as_errors_check.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work_dir=$2
failures=0

# configure CI-VALUE [CMAKE-ARGS ...]: CI-VALUE "-" leaves CI unset.
configure() {
  local ci=$1
  shift
  local env_args=(-u CI)
  [ "$ci" = - ] || env_args=(CI="$ci")
  env "${env_args[@]}" cmake -S "$source_dir" -B "$work_dir" -G Ninja -DBUILD_GUI=OFF -DBUILD_TESTING=OFF "$@" \
    >"$work_dir.log" 2>&1 || { cat "$work_dir.log" >&2; echo "FAIL: configure with CI=$ci $*" >&2; exit 1; }
}

# expect WHAT on|off: every compile of the project has -Werror, or none has.
expect() {
  local what=$1 want=$2
  local compiles errors
  # The FLAGS of each compile statement (links have FLAGS too).
  read -r compiles errors < <(awk '
    /^build / { compile = ($0 ~ /: CXX_COMPILER__/) }
    compile && /^ *FLAGS = / { n++; if ($0 ~ / -Werror( |$)/) e++ }
    END { print n + 0, e + 0 }' "$work_dir/build.ninja")
  local got=mixed
  [ "$errors" -eq 0 ] && got=off
  [ "$compiles" -gt 0 ] && [ "$errors" -eq "$compiles" ] && got=on
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: warnings as errors $got ($errors of $compiles compiles), expected $want" >&2
    failures=$((failures + 1))
  fi
}

rm -rf "$work_dir"
# Each step reconfigures the directory the one before left.
configure -;                              expect "a fresh configure without CI" off
configure true;                           expect "the same directory with CI=true" on
configure -;                              expect "the same directory once CI is gone" off
configure false;                          expect "CI=false" off
configure - -DWARNINGS_AS_ERRORS=ON;      expect "-DWARNINGS_AS_ERRORS=ON by hand" on
configure -;                              expect "the hand's ON, kept in the cache" on
configure true -DWARNINGS_AS_ERRORS=OFF;  expect "CI=true over a hand's OFF" on
configure - -DWARNINGS_AS_ERRORS=OFF;     expect "-DWARNINGS_AS_ERRORS=OFF by hand" off
rm -rf "$work_dir"
configure true;                           expect "a fresh configure with CI=true" on
rm -rf "$work_dir" "$work_dir.log"
[ "$failures" -eq 0 ] && echo "warnings as errors: CI=true honoured at every configure"
exit $((failures > 0))

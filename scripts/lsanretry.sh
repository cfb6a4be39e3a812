#!/usr/bin/env bash
# Runs a test program. LeakSanitizer's tracer now and then crashes at exit
# while the GL and audio threads wind down; the run is then repeated, at
# most twice, but only when every test of it passed: the crash takes the
# place of the program's own exit status, so GoogleTest's summary on
# standard output decides (a run that only lists the tests counts as
# passed). Any other failure, a leak report, a failed test or a run cut
# short included, is returned as it is.
set -uo pipefail
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
listing=0
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    listing=1
  fi
done
every_test_passed() {
  [ "$listing" -eq 1 ] ||
    { grep -q '\[  PASSED  \]' "$out" && ! grep -q '\[  FAILED  \]' "$out"; }
}
for run in 1 2 3; do
  # Both streams go through tee as they come (pipelines, so that each copy
  # is whole before the check).
  { "$@" 2>&1 1>&3 3>&- | tee "$err" >&2 3>&-; exit "${PIPESTATUS[0]}"; } 3>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ] || [ "$run" -eq 3 ] || ! grep -q "Tracer caught signal" "$err" ||
     ! grep -q "LeakSanitizer has encountered a fatal error" "$err" || ! every_test_passed; then
    break
  fi
  echo "lsanretry: the leak checker crashed after every test passed, running the test again" >&2
done
exit "$rc"

#!/usr/bin/env bash
# scripts/lsanretry.sh against stand-in programs: a tracer crash after every
# test passed (or after a listing of the tests) is run again, at most twice;
# a leak report, a plain failure, a failed test, a run cut short and a third
# crash are not hidden.
set -euo pipefail
retry="$(cd "$(dirname "$0")/.." && pwd)/lsanretry.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Fails for the first $1 runs, printing $OUTPUT then $MESSAGE, then passes.
cat >"$work/flaky" <<'STUB'
#!/bin/sh
runs=$(cat "$RUNS" 2>/dev/null || echo 0)
echo $((runs + 1)) >"$RUNS"
if [ "$runs" -lt "$1" ]; then
  [ -z "$OUTPUT" ] || printf '%b\n' "$OUTPUT"
  printf '%b\n' "$MESSAGE" >&2
  exit 23
fi
echo "passed"
STUB
chmod +x "$work/flaky"
crash='Tracer caught signal 11: addr=0x1110\n==1==LeakSanitizer has encountered a fatal error.'
leak='==1==ERROR: LeakSanitizer: detected memory leaks'
# GoogleTest's standard output: every test passed; one failed; cut short.
all_passed='[==========] 3 tests from 1 test suite ran. (4 ms total)\n[  PASSED  ] 3 tests.'
one_failed='[ RUN      ] Flaky.Once\n[  FAILED  ] Flaky.Once (1 ms)\n[==========] 3 tests from 1 test suite ran. (4 ms total)\n[  PASSED  ] 2 tests.\n[  FAILED  ] 1 test, listed below:\n[  FAILED  ] Flaky.Once\n\n 1 FAILED TEST'
cut_short='[==========] Running 3 tests from 1 test suite.\n[ RUN      ] Flaky.Once'
listed='Flaky.\n  Once'

# expect <rc> <runs> <failures before passing> <error output> [<output> [<argument>]]
expect() {
  export RUNS="$work/runs" MESSAGE="$4" OUTPUT="${5:-}"
  rm -f "$RUNS"
  set +e
  out=$(bash "$retry" "$work/flaky" "$3" ${6:+"$6"} 2>"$work/err")
  rc=$?
  set -e
  if [ "$rc" != "$1" ] || [ "$(cat "$RUNS")" != "$2" ]; then
    echo "FAIL: '$4' after '${5:-}' failing $3 times: rc $rc after $(cat "$RUNS") runs, expected rc $1 after $2" >&2
    exit 1
  fi
  # Each failing run's output reaches standard output, its error output
  # standard error; a passing run's output follows.
  failed=$(( $3 < $2 ? $3 : $2 ))
  if [ -n "${5:-}" ]; then
    shown=$(grep -cF -- "$(printf '%b\n' "$5" | tail -n 1)" <<<"$out" || true)
    if [ "$shown" != "$failed" ]; then
      echo "FAIL: '${5:-}' failing $3 times: its output was shown $shown times, expected $failed" >&2
      exit 1
    fi
  fi
  if [ "$rc" = 0 ] && [ "$(tail -n 1 <<<"$out")" != "passed" ]; then
    echo "FAIL: the passing run's output was not passed on: '$out'" >&2
    exit 1
  fi
  shown=$(grep -cF -- "$(printf '%b\n' "$4" | head -n 1)" "$work/err" || true)
  if [ "$shown" != "$failed" ]; then
    echo "FAIL: '$4' failing $3 times: its message was shown $shown times, expected $failed" >&2
    exit 1
  fi
}
expect 0 1 0 "$crash" "$all_passed"
expect 0 2 1 "$crash" "$all_passed"
expect 0 3 2 "$crash" "$all_passed"
expect 23 3 3 "$crash" "$all_passed"
# A failed test stands even when the run after it would pass.
expect 23 1 1 "$crash" "$one_failed"
expect 23 1 1 "$crash" "$cut_short"
expect 23 1 1 "$crash"
# Listing the tests (CTest's discovery) runs none of them.
expect 0 2 1 "$crash" "$listed" --gtest_list_tests
expect 23 1 1 "$leak" "$all_passed"
expect 23 1 1 "plain failure" "$all_passed"
expect 23 1 1 "Tracer caught signal 11 alone" "$all_passed"
echo "lsanretry: all cases passed"

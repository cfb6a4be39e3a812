#!/usr/bin/env bash
# scripts/lsanretry.sh against stand-in programs: a tracer crash is run
# again, at most twice; a leak report, a plain failure and a third crash are
# not hidden.
set -euo pipefail
retry="$(cd "$(dirname "$0")/.." && pwd)/lsanretry.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Fails with the given message for the first $1 runs, then passes.
cat >"$work/flaky" <<'STUB'
#!/bin/sh
runs=$(cat "$RUNS" 2>/dev/null || echo 0)
echo $((runs + 1)) >"$RUNS"
if [ "$runs" -lt "$1" ]; then
  printf '%b\n' "$MESSAGE" >&2
  exit 23
fi
echo "passed"
STUB
chmod +x "$work/flaky"
crash='Tracer caught signal 11: addr=0x1110\n==1==LeakSanitizer has encountered a fatal error.'
leak='==1==ERROR: LeakSanitizer: detected memory leaks'

# expect <rc> <runs> <failures before passing> <message>
expect() {
  export RUNS="$work/runs" MESSAGE="$4"
  rm -f "$RUNS"
  set +e
  out=$(bash "$retry" "$work/flaky" "$3" 2>"$work/err")
  rc=$?
  set -e
  if [ "$rc" != "$1" ] || [ "$(cat "$RUNS")" != "$2" ]; then
    echo "FAIL: '$4' failing $3 times: rc $rc after $(cat "$RUNS") runs, expected rc $1 after $2" >&2
    exit 1
  fi
  if [ "$rc" = 0 ] && [ "$out" != "passed" ]; then
    echo "FAIL: the passing run's output was not passed on: '$out'" >&2
    exit 1
  fi
  # Each failing run's error output reaches standard error.
  failed=$(( $3 < $2 ? $3 : $2 ))
  shown=$(grep -cF -- "$(printf '%b\n' "$4" | head -n 1)" "$work/err" || true)
  if [ "$shown" != "$failed" ]; then
    echo "FAIL: '$4' failing $3 times: its message was shown $shown times, expected $failed" >&2
    exit 1
  fi
}
expect 0 1 0 "$crash"
expect 0 2 1 "$crash"
expect 0 3 2 "$crash"
expect 23 3 3 "$crash"
expect 23 1 1 "$leak"
expect 23 1 1 "plain failure"
expect 23 1 1 "Tracer caught signal 11 alone"
echo "lsanretry: all cases passed"

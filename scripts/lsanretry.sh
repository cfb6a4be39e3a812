#!/usr/bin/env bash
# Runs a test program. LeakSanitizer's tracer now and then crashes at exit
# while the GL and audio threads wind down; the run is then repeated, at
# most twice. Any other failure, a leak report included, is returned as it is.
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
for run in 1 2 3; do
  # Standard error goes through tee (a pipeline, so it is whole before the
  # check); standard output stays as it is.
  { "$@" 2>&1 1>&3 3>&- | tee "$err" >&2 3>&-; } 3>&1
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ] || [ "$run" -eq 3 ] || ! grep -q "Tracer caught signal" "$err" ||
     ! grep -q "LeakSanitizer has encountered a fatal error" "$err"; then
    break
  fi
  echo "lsanretry: the leak checker crashed, running the test again" >&2
done
exit "$rc"

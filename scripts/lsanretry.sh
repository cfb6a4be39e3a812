#!/usr/bin/env bash
# Runs a test program. LeakSanitizer's tracer now and then crashes at exit
# while the GL and audio threads wind down; the run is then repeated once.
# Any other failure, a leak report included, is returned as it is.
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
# Standard error goes through tee (a pipeline, so it is whole before the
# check); standard output stays as it is.
{ "$@" 2>&1 1>&3 3>&- | tee "$err" >&2 3>&-; } 3>&1
rc=${PIPESTATUS[0]}
if [ "$rc" -ne 0 ] && grep -q "Tracer caught signal" "$err" &&
   grep -q "LeakSanitizer has encountered a fatal error" "$err"; then
  echo "lsanretry: the leak checker crashed, running the test again" >&2
  "$@"
  rc=$?
fi
exit "$rc"

#!/usr/bin/env bash
# The built game without a display: one line naming what is missing, exit
# status 1, nothing written to its working folder.
# Usage: nodisplay_test.sh <zmara>
set -euo pipefail
zmara=$1
work=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$work" "$log"' EXIT
absent=4242
while [ -e "/tmp/.X11-unix/X$absent" ] || [ -e "/tmp/.X$absent-lock" ]; do
  absent=$((absent + 1))
done

# expect <the line> <env arguments...>
expect() {
  local line=$1
  shift
  set +e
  (cd "$work" && env "$@" "$zmara" </dev/null >"$log" 2>&1)
  rc=$?
  set -e
  out=$(cat "$log")
  if [ "$rc" != 1 ] || [ "$out" != "$line" ]; then
    echo "FAIL: zmara with $*: exit $rc, output:" >&2
    echo "$out" >&2
    exit 1
  fi
  if [ -n "$(ls -A "$work")" ]; then
    echo "FAIL: zmara with $* wrote in its folder: $(ls -A "$work")" >&2
    exit 1
  fi
}
expect "No X display for the window: DISPLAY is not set" -u DISPLAY
expect "No X display for the window: DISPLAY is not set" DISPLAY=
expect "No X display for the window: \":$absent\" (DISPLAY) does not open" DISPLAY=":$absent"
echo "nodisplay: all cases passed"

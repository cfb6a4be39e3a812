#!/usr/bin/env bash
# The built game started again and again on an X server that resets when its
# last client leaves (Xvfb without -noreset): every start opens its window.
# Prints the count of windows and fails when one start had none.
# Usage: xreset_check.sh <zmara> [starts, default 20]
# The game runs from a private folder whose run and data trees link to those
# of the build holding <zmara> (build the gamedata target first).
set -euo pipefail
zmara=$(realpath "$1")
starts=${2:-20}
build=$(dirname "$(dirname "$zmara")")
[ -f "$build/run/resources.cfg" ] || { echo "no generated game data in $build (build the gamedata target)" >&2; exit 2; }
work=$(mktemp -d)
server=""
game=""
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -rs "$build/run" "$work/run"
cp -rs "$build/data" "$work/data"

display=4300
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

# A top-level window with a name on the server.
has_window() {
  DISPLAY=":$display" xwininfo -root -children 2>/dev/null | grep -q '^ *0x[0-9a-f]* "'
}

windows=0
for start in $(seq "$starts"); do
  (cd "$work/run" && exec env DISPLAY=":$display" ALSOFT_DRIVERS=null "$zmara" </dev/null >"$work/log" 2>&1) &
  game=$!
  shown=0
  # A start under the sanitizers takes a few seconds; a minute at most.
  for _ in $(seq 600); do
    sleep 0.1
    kill -0 "$game" 2>/dev/null || break
    if has_window; then
      shown=1
      break
    fi
  done
  kill "$game" 2>/dev/null || true
  set +e
  wait "$game"
  status=$?
  set -e
  game=""
  if [ "$shown" = 1 ]; then
    windows=$((windows + 1))
  else
    echo "start $start: no window (exit status $status):" >&2
    tail -n 5 "$work/log" >&2
  fi
done
echo "xreset: $windows windows in $starts starts"
[ "$windows" = "$starts" ]

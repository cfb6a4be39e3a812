#!/usr/bin/env bash
# Installs what is missing, builds in Release, generates the game data and
# starts the game from its working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/release"

bash scripts/setup.sh
# ZMARA_JOBS sets the build's jobs, as for the test command, and the data
# generator's threads (without it: up to four).
jobs=${ZMARA_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZMARA_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# The target list is read whole first: grep -q on the pipe would close it
# early, and pipefail would take cmake's SIGPIPE for "no such target".
targets=$(cmake --build "$build" --target help)
if grep -q '^gamedata:' <<<"$targets"; then
  cmake --build "$build" --target gamedata
fi
mkdir -p "$build/run"
cd "$build/run"
exec "$build/game/zmara" "$@"

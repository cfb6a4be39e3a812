#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release with the game's
# data, and runs them one after another under Xvfb (all, or those named:
# bash scripts/bench.sh velkp_physics_bench). A benchmark that fails does not
# stop the others; the command then exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/bench"

bash scripts/setup.sh
# ZMARA_JOBS sets the build's jobs, as for the other commands.
jobs=${ZMARA_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZMARA_TESTS=OFF -DZMARA_BENCHMARKS=ON >/dev/null
# The game's benchmarks read the generated data beside the build's "run".
cmake --build "$build" -j "$jobs" --target benchmarks gamedata

benches=()
if [ $# -eq 0 ]; then
  benches=("$build"/*/*_bench)
else
  for name in "$@"; do
    found=("$build"/*/"$name")
    if [ ! -x "${found[0]}" ]; then
      echo "No benchmark named $name" >&2
      exit 1
    fi
    benches+=("${found[0]}")
  done
fi

export ALSOFT_DRIVERS=null
# Mesa's shader cache goes in the build folder, not the home folder.
export MESA_SHADER_CACHE_DIR="$build"
# One display server for the whole run.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c '
  failed=()
  for bench; do
    echo "== ${bench##*/}"
    start=$SECONDS
    "$bench" || failed+=("${bench##*/}")
    echo "== ${bench##*/}: $((SECONDS - start)) s"
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed: ${failed[*]}" >&2
    exit 1
  fi' bash "${benches[@]}"

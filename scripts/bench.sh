#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (all, or only
# those named: bash scripts/bench.sh velkp_physics_bench) with the game's data
# when they read it, and runs them one after another under Xvfb. A benchmark
# that fails does not stop the others; the command then exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/bench"

bash scripts/setup.sh
# ZMARA_JOBS sets the build's jobs, as for the other commands.
jobs=${ZMARA_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZMARA_TESTS=OFF -DZMARA_BENCHMARKS=ON >/dev/null
# Benchmarks named on the command line are built alone; with none named,
# all are. The game's data (generated beside the build's "run") is made only
# for those that read it: the game's benchmarks, the PNG loader's (the
# generated pictures) and the engine's game and GUI benchmarks (the default
# font).
needs_data() {
  case $1 in
    game_*_bench | velko_stbithreadedload_bench | velko_game_bench | velko_gui_bench) return 0 ;;
    *) return 1 ;;
  esac
}
if [ $# -eq 0 ]; then
  cmake --build "$build" -j "$jobs" --target benchmarks gamedata
else
  targets=()
  data=""
  for name in "$@"; do
    targets+=("$name")
    if needs_data "$name"; then
      data=gamedata
    fi
  done
  # A name that is not a benchmark's target (unknown, or another target such
  # as clean) fails here, before anything is built.
  known=$(cmake --build "$build" --target help)
  for name in "${targets[@]}"; do
    if [[ $name != *_bench ]] || ! grep -qxF "$name: phony" <<<"$known"; then
      echo "No benchmark named $name" >&2
      exit 1
    fi
  done
  cmake --build "$build" -j "$jobs" --target "${targets[@]}" $data
fi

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

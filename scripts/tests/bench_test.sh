#!/usr/bin/env bash
# scripts/bench.sh against stand-ins of setup.sh, cmake and xvfb-run: which
# targets a run with names builds, and that only benchmarks are built.
set -euo pipefail
scripts="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$scripts/bench.sh" "$work/tree/scripts/"
echo 'exit 0' >"$work/tree/scripts/setup.sh"
build="$work/tree/build/bench"
# The build's target list; a build logs its targets and makes the benchmarks.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
[ "$1" = "--build" ] || exit 0
build=$2
shift 2
[ "$1" = "-j" ] && shift 2
shift # --target
if [ "$1" = "help" ]; then
  printf '%s\n' "all: phony" "clean: CLEAN" "help: HELP" "velko: phony" "gamedata: phony" "benchmarks: phony" \
    "velko_event_bench: phony" "game_third_bench: phony"
  exit 0
fi
echo "build $*" >>"$CALLS"
for target; do
  case $target in
    *_bench) mkdir -p "$build/x" && printf '#!/bin/sh\necho "ran %s" >>"$CALLS"\n' "$target" >"$build/x/$target" &&
      chmod +x "$build/x/$target" ;;
  esac
done
STUB
cat >"$work/bin/xvfb-run" <<'STUB'
#!/bin/sh
shift 3
exec "$@"
STUB
chmod +x "$work/bin"/*

source "$(dirname "$0")/check.sh"

run() { # names; prints the exit code
  export CALLS="$work/calls"
  : >"$CALLS"
  rm -rf "$build"
  PATH="$work/bin:$PATH" bash "$work/tree/scripts/bench.sh" "$@" >"$work/out" 2>&1 && echo 0 || echo $?
}
calls() { tr '\n' ';' <"$work/calls"; }

check "two names: exit" 0 "$(run velko_event_bench game_third_bench)"
check "two names: both built with the data, then run" \
  "build velko_event_bench game_third_bench gamedata;ran velko_event_bench;ran game_third_bench;" "$(calls)"

# Names of the build's other targets are not benchmarks: nothing is built
# (the clean target would wipe the build), one line says so.
for name in clean all velko gamedata 'velko_.*' no_such_bench; do
  check "$name: exit" 1 "$(run velko_event_bench "$name")"
  check "$name: nothing built" "" "$(calls)"
  check "$name: said" "No benchmark named $name" "$(cat "$work/out")"
done

[ "$failures" -eq 0 ] && echo "bench test passed"
exit "$failures"

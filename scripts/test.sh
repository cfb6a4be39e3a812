#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/test"

bash scripts/setup.sh
jobs=${ZMARA_JOBS:-$(nproc)}
# Tests run three at once for every eight processors (at least two): this
# machine's processors slow each other when all are busy, so a level run
# costs more the more run beside it. On 8 cores, three at a time took 28-31
# minutes of processor time and 400-440 s; two at a time 23.4 minutes and
# 522 s; four at a time 39 minutes and 418 s. Three keep the cold command
# under a quarter of an hour.
test_jobs=${ZMARA_TEST_JOBS:-$(( jobs * 3 / 8 > 2 ? jobs * 3 / 8 : (jobs < 2 ? jobs : 2) ))}
# Let ccache share results between clones in different folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The builds list each test program's tests, so the sanitizers' settings
# apply from here on.
export ALSOFT_DRIVERS=null
# Mesa's software rasteriser starts a thread per processor for every GL
# context; with several tests running at once, one each is enough.
export LP_NUM_THREADS=${LP_NUM_THREADS:-1}
# Mesa's shader cache (of Xvfb too) goes in the build folder, not the home folder.
export MESA_SHADER_CACHE_DIR="$build"
# The leak checker reads the dynamic TLS blocks it saw handed out; here one
# of them holds a stale address now and then, and its tracer crashes on it at
# exit (one game run in six). Without that tracking it scans static TLS only.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The compilers and linkers ask for huge pages for their large blocks of
# memory (cmake/compiler_hugepages.c): the cold sanitizer build took a
# quarter less processor time. Without a C compiler for it, or in a folder
# whose path the loader would split, they run as they are.
mkdir -p "$root/build"
preload="$root/build/compiler_hugepages.so"
case $preload in *[[:space:]:]*) preload="" ;; esac
if [[ -n $preload ]] && ! cc -O2 -Wall -Wextra -shared -fPIC -o "$preload" cmake/compiler_hugepages.c; then
  preload=""
fi
# The libraries are shared, so that each test program is small and quick to
# link, and debug information is line tables only (enough for the
# sanitizers' reports). The ThreadSanitizer build optimises at -O1: it
# compiles a quarter quicker than at -O2, and its tests stay quick.
test_build=("-DZMARA_COMPILER_PRELOAD=$preload" -DBUILD_SHARED_LIBS=ON -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZMARA_SANITIZE=ON "${test_build[@]}" >/dev/null
# The target list is read whole first: grep -q on the pipe would close it
# early, and pipefail would take cmake's SIGPIPE for "no such target".
targets=$(cmake --build "$build" --target help)
# The game's data is made as soon as its generator is built, alongside the rest.
if grep -q '^gamedata:' <<<"$targets"; then
  cmake --build "$build" -j "$jobs" --target all gamedata
else
  cmake --build "$build" -j "$jobs"
fi

xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure -j "$test_jobs" --timeout 600

# Threaded code again under ThreadSanitizer: a small build of just those tests.
tsan="$root/build/tsan"
export MESA_SHADER_CACHE_DIR="$tsan"
# Here the rasteriser draws in the thread that asks: its own thread hands
# back its work through futexes the sanitizer cannot see, so it reports the
# main thread freeing a lock that thread had taken (one loading-test run in
# three on a busy machine).
export LP_NUM_THREADS=0
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZMARA_TSAN=ON "${test_build[@]}" >/dev/null
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"
cmake --build "$tsan" -j "$jobs" --target tsan_tests
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir "$tsan" --output-on-failure -j "$test_jobs" --timeout 600 --no-tests=ignore

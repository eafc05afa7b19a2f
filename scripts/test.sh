#!/usr/bin/env bash
# Installs, builds and runs all tests, in steps run in the order of `steps` below, each timed ("step NAME:
# N s"); a new step is one more function and one more word in the list. On two cores the whole run must
# stay well under 45 minutes, so each build makes only what the test command runs:
#   layout   the layout's rules (scripts/check-layout.sh), a second, before anything is installed or built
#   deps     scripts/install-deps.sh
#   check    one clang build with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage in
#            every library (build/check): the test programs, the fuzz targets and the program, no benchmark
#   plain    a clang build without sanitizers (build/check-plain): the allocator's program, run once on the
#            real pools, and every benchmark program
#   tests    CTest over build/check, in parallel: every test program (the runs of the built program in
#            shards of their own, started first) and every fuzz target for QV_FUZZ_SECONDS on its corpus,
#            30 seconds each, 10 on a machine of fewer than 4 cores
#   benches  CTest over build/check-plain: every benchmark program once at test size
# Each test program is one CTest test there: a process per case spent a third of the tests' time starting
# and scanning for leaks.
#   tsan     the race check: the threaded tests (the sound worker, SDL's callback thread on its dummy
#            driver, the network threads) under ThreadSanitizer in a small build of their own (build/tsan,
#            about 4 minutes on two cores), before the tests so that CTest's summary stays the last word
# With --tsan only the race check runs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${QV_FUZZ_SECONDS:-$([ "$jobs" -ge 4 ] && echo 30 || echo 10)}
build=${QV_TEST_BUILD_DIR:-build/check}
plain=${QV_PLAIN_BUILD_DIR:-build/check-plain}
# clang compiles the sanitized tree in about a third of gcc's time; -O1 and line tables are what the
# sanitizers need for speed and readable reports. GoogleTest's header is precompiled per test program,
# and each library compiles from a few combined sources (on two cores a clean run took 20.7 min so,
# 22.6 min without). lld links the two hundred programs in a fraction of the default linker's time.
# Each program links nearly the whole game; without the position-independent form's relocation table and
# with its line tables compressed it is a third smaller (the build's disk use, which once filled a CI
# machine's disk, comes mostly from the programs).
compiler=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
          "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
          "-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -no-pie -Wl,--compress-debug-sections=zlib"
          -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
          -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld
          -DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_PCH=ON -DQV_UNITY="${QV_UNITY:-ON}")

step_layout() { bash scripts/check-layout.sh; }
step_deps() { bash scripts/install-deps.sh; }
step_check() {
  cmake -S . -B "$build" "${compiler[@]}" -DQV_FUZZ=ON -DQV_BUILD_BENCH=OFF -DQV_FUZZ_SECONDS="$fuzz_seconds" \
    -DQV_TEST_PER_PROGRAM=ON
  cmake --build "$build" --parallel "$jobs"
}
# The sanitizer build hands every block to the heap, so the allocator's own program runs here on the real
# pools; the benchmarks' test-size runs play minutes of battle, several times faster without sanitizers.
step_plain() {
  cmake -S . -B "$plain" "${compiler[@]}" -DQV_BUILD_BENCH=ON -DQV_TEST_PER_PROGRAM=ON
  cmake --build "$plain" --parallel "$jobs" --target RuntimeAlloc_tests QvBenches
  "$plain/Libs/Runtime/RuntimeAlloc_tests" --gtest_brief=1
}
# Without intercept_tls_get_addr=0 the leak scan of a short run of the program on two cores read a
# stale thread-local block of the unloaded software GL driver and crashed (clang 14's sanitizers).
# The leak scan passes over what the software GL driver keeps (scripts/lsan-suppressions.txt).
step_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
}
step_benches() { ctest --test-dir "$plain" --output-on-failure --parallel "$jobs" -L bench-smoke; }
step_tsan() {
  local tsan=${QV_TSAN_BUILD_DIR:-build/tsan}
  cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
    -DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_TSAN=ON
  cmake --build "$tsan" --parallel "$jobs" --target SoundSystem_tests SoundSystemSdl_tests Net_tests
  TSAN_OPTIONS=halt_on_error=1 SDL_AUDIODRIVER=dummy "$tsan/Libs/SoundSystem/SoundSystem_tests" --gtest_brief=1 \
    --gtest_filter='WorkerStressTest.*:SoundSystemTest.*'
  TSAN_OPTIONS=halt_on_error=1 SDL_AUDIODRIVER=dummy "$tsan/Libs/SoundSystem/Sdl/SoundSystemSdl_tests" --gtest_brief=1
  TSAN_OPTIONS=halt_on_error=1 "$tsan/Libs/Net/Net_tests" --gtest_brief=1
}

steps=(layout deps check plain benches tsan tests)
if [ "${1:-}" = "--tsan" ]; then
  steps=(layout deps tsan)
fi
for step in "${steps[@]}"; do
  started=$SECONDS
  "step_$step"
  echo "step $step: $((SECONDS - started)) s"
done

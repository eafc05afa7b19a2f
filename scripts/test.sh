#!/usr/bin/env bash
# Installs, builds and runs all tests: one clang build with AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage in every library, which gives the test programs, the fuzz targets and the
# benchmarks (built, not run). CTest runs the tests and every fuzz target for QV_FUZZ_SECONDS on its
# corpus, all in parallel: 30 seconds each, 10 on a machine of fewer than 4 cores (which runs them two at
# a time, and must finish the whole run within half an hour). Each test program is one CTest test there:
# a process per case spent a third of the tests' time starting and scanning for leaks.
# Before CTest's run (whose summary stays the last word) comes the race check: the threaded tests (the sound
# worker, SDL's callback thread on its dummy driver, the network threads) under ThreadSanitizer in a small
# build of their own (build/tsan, about 4 minutes on two cores); with --tsan only that runs.
set -euo pipefail
cd "$(dirname "$0")/.."
# The layout's rules first: a second, before anything is installed or built.
bash scripts/check-layout.sh
bash scripts/install-deps.sh
jobs=$(nproc)
race_check() {
  local tsan=${QV_TSAN_BUILD_DIR:-build/tsan}
  cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
    -DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_TSAN=ON
  cmake --build "$tsan" --parallel "$jobs" --target SoundSystem_tests Net_tests
  TSAN_OPTIONS=halt_on_error=1 SDL_AUDIODRIVER=dummy "$tsan/Libs/SoundSystem/SoundSystem_tests" --gtest_brief=1 \
    --gtest_filter='WorkerStressTest.*:SoundSystemTest.*:SdlSoundDeviceTest.*'
  TSAN_OPTIONS=halt_on_error=1 "$tsan/Libs/Net/Net_tests" --gtest_brief=1
}
if [ "${1:-}" = "--tsan" ]; then
  race_check
  exit 0
fi
fuzz_seconds=${QV_FUZZ_SECONDS:-$([ "$jobs" -ge 4 ] && echo 30 || echo 10)}
build=${QV_TEST_BUILD_DIR:-build/check}
# clang compiles the sanitized tree in about a third of gcc's time; -O1 and line tables are what the
# sanitizers need for speed and readable reports. GoogleTest's header is precompiled per test program,
# and each library compiles from a few combined sources (on two cores a clean run took 20.7 min so,
# 22.6 min without).
compiler=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
          "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
          -DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_PCH=ON -DQV_UNITY="${QV_UNITY:-ON}")
cmake -S . -B "$build" "${compiler[@]}" -DQV_FUZZ=ON -DQV_BUILD_BENCH=ON -DQV_FUZZ_SECONDS="$fuzz_seconds" \
  -DQV_TEST_PER_PROGRAM=ON
cmake --build "$build" --parallel "$jobs"
# The sanitizer build hands every block to the heap; the allocator's own program also runs once on the
# real pools (a small build: the runtime and its platform layers).
pools=${QV_POOLS_BUILD_DIR:-build/check-pools}
cmake -S . -B "$pools" "${compiler[@]}"
cmake --build "$pools" --parallel "$jobs" --target RuntimeAlloc_tests
"$pools/Libs/Runtime/RuntimeAlloc_tests" --gtest_brief=1

race_check

# Without intercept_tls_get_addr=0 the leak scan of a short run of the program on two cores read a
# stale thread-local block of the unloaded software GL driver and crashed (clang 14's sanitizers).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300

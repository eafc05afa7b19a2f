#!/usr/bin/env bash
# Installs, builds (AddressSanitizer + UndefinedBehaviorSanitizer, benchmarks built too) and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${QV_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQV_SANITIZE=ON -DQV_WERROR=ON -DQV_BUILD_TESTS=ON -DQV_BUILD_BENCH=ON
cmake --build "$build" --parallel "$(nproc)"
# The sanitizer build hands every block to the heap; the allocator's own program also runs once on the
# real pools.
pools=${QV_POOLS_BUILD_DIR:-build/pools}
cmake -S . -B "$pools" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON -DQV_BUILD_TESTS=ON
cmake --build "$pools" --parallel "$(nproc)" --target RuntimeAlloc_tests
"$pools/Libs/Runtime/RuntimeAlloc_tests" --gtest_brief=1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300

#!/usr/bin/env bash
# Sets up, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test; then every target in Release with warnings as errors (the optimizer warns about more), the
# thread tests under ThreadSanitizer and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

echo "== include direction"
scripts/check_layers.sh

echo "== sanitized build and tests"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_SANITIZE=ON -DTOVRIN_WERROR=ON >/dev/null
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== release build, warnings as errors"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRIN_WERROR=ON -DTOVRIN_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"

echo "== level files"
build/release/tools/level_check/level_check --assets assets

echo "== thread sanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRIN_TSAN=ON -DTOVRIN_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target test_engine test_platform test_core test_runtime test_services
for t in test_engine test_platform test_core test_runtime test_services; do
  TSAN_OPTIONS=halt_on_error=1 build/tsan/tests/$t --gtest_filter='*Thread*:*Log*'
done

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz targets"
  scripts/fuzz.sh 10
fi
echo "all tests passed"

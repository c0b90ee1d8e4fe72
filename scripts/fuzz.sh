#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20) on its seed corpus.
# A crash, leak or sanitizer report fails the run. Longer runs: scripts/fuzz.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOVRIN_FUZZ=ON -DTOVRIN_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)"
shopt -s nullglob
for bin in build/fuzz/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  seeds=fuzz/corpus/$name
  work=build/fuzz/corpus-$name
  mkdir -p "$work"
  echo "fuzz: $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="build/fuzz/$name-" "$work" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 | tail -3
done

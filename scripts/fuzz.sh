#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each on its seed corpus; a crash, leak, timeout
# or sanitizer report fails the run.
#   scripts/fuzz.sh [SECONDS]                 each target for SECONDS (default 20), one process
#   scripts/fuzz.sh --campaign MINUTES [JOBS] each target for MINUTES on JOBS processes (default:
#                                             every core), one target after another
# Each target prints its inputs per second; findings go to build/fuzz/<name>-crash-* and the like.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=20
jobs=1
if [ "${1:-}" = "--campaign" ]; then
  minutes=${2:?"--campaign needs the minutes per target"}
  seconds=$((minutes * 60))
  jobs=${3:-$(nproc)}
elif [ $# -gt 0 ]; then
  seconds=$1
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTOVRIN_FUZZ=ON -DTOVRIN_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)"
shopt -s nullglob
failed=0
for bin in build/fuzz/fuzz/fuzz_*; do
  name=${bin##*/fuzz_}
  seeds=fuzz/corpus/$name
  work=build/fuzz/corpus-$name
  logs=build/fuzz/logs-$name
  mkdir -p "$work" "$logs"
  echo "fuzz: $name for ${seconds}s on $jobs process(es)"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="build/fuzz/$name-" "$work")
  if [ -d "$seeds" ]; then args+=("$seeds"); fi
  rc=0
  log=$logs/run.log
  if [ "$jobs" -gt 1 ]; then
    # -fork keeps every core busy on one corpus; a finding stops the run and is reported.
    "$bin" -fork="$jobs" "${args[@]}" >"$log" 2>&1 || rc=$?
    # Fork mode prints running totals, "#<inputs>: ... time: <seconds>s ...": the rate of all
    # processes together is the last total over its time.
    grep -E '^#[0-9]+: .* time: [0-9]+s' "$log" | tail -n 1 |
      sed -E 's/^#([0-9]+):.* time: ([0-9]+)s.*/\1 \2/' |
      awk '{ printf "fuzz: %s ran %d inputs, %d a second on '"$jobs"' processes\n", "'"$name"'", $1, $1 / ($2 > 0 ? $2 : 1) }' || true
  else
    "$bin" "${args[@]}" >"$log" 2>&1 || rc=$?
    awk '/stat::number_of_executed_units/ {n = $2} /stat::average_exec_per_sec/ {r = $2}
         END { printf "fuzz: %s ran %d inputs, %d a second\n", "'"$name"'", n, r }' "$log"
  fi
  if [ "$rc" -ne 0 ]; then
    echo "fuzz: $name FAILED (exit $rc), see $logs"
    failed=1
  fi
done
exit "$failed"

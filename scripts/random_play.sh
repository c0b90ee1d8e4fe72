#!/usr/bin/env bash
# The random player's long run: every level on each seed (1 and 2 unless given), in parallel
# chunks of a Release build; prints each game that met a fault, a count of the faults by kind,
# the totals and the time it took. Exit 1 when any game met a fault.
# Usage: scripts/random_play.sh [--jobs N] [--first A] [--last B] [--seeds "1 2"] [random_play options...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=8
first=1
last=560
seeds="1 2"
extra=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --jobs) jobs=$2; shift 2 ;;
    --first) first=$2; shift 2 ;;
    --last) last=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    *) extra+=("$1"); shift ;;
  esac
done
build=build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target random_play >/dev/null
seed_args=()
for s in $seeds; do seed_args+=(--seed "$s"); done

start=$(date +%s)
count=$(( last - first + 1 ))
per=$(( (count + jobs - 1) / jobs ))
pids=()
for ((a = first; a <= last; a += per)); do
  b=$(( a + per - 1 < last ? a + per - 1 : last ))
  "$build/tools/autoplay/random_play" --first "$a" --last "$b" "${seed_args[@]}" --quiet "${extra[@]}" \
    >"$work/chunk_$(printf %03d "$a").txt" 2>"$work/chunk_$a.log" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
end=$(date +%s)

cat "$work"/chunk_*.txt | grep -v '^random play:' || true
echo "== faults by kind"
cat "$work"/chunk_*.txt | grep '^  t=' | sed -E 's/^  t=[0-9.]+ s: //; s/, first shot at .*//; s/ \(state .*//; s/[-0-9.]+/N/g' | cut -c1-140 | sort | uniq -c | sort -rn || true
echo "== totals"
cat "$work"/chunk_*.txt | awk '/^random play:/ {g += $3; w += $5; l += $7; f += $9; s += $12}
  END {printf "%d games, %d won, %d lost, %d with faults, %d s of game time\n", g, w, l, f, s}'
echo "ran $(( end - start )) s of wall time in $jobs chunks"
exit $status

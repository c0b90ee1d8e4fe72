#!/usr/bin/env bash
# Measures every level again with the automatic player and rewrites the moves and star thresholds
# of the generator's tuning table, then the level files. Run after a change to how the game or the
# player plays. Usage: tools/level_gen/recalibrate.sh [parallel jobs]
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}
build=build/release
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target autoplay_run level_gen tovrin

echo "== shots each level needs (moves unbounded)"
per=$(( (560 + jobs - 1) / jobs ))
for ((first = 1; first <= 560; first += per)); do
  last=$(( first + per - 1 < 560 ? first + per - 1 : 560 ))
  "$build/tools/autoplay/autoplay_run" --first "$first" --last "$last" --moves 999 --seed 1 >"$work/moves_$first.txt" &
done
wait
python3 tools/level_gen/calibrate.py moves "$work"/moves_*.txt
cmake --build "$build" -j "$jobs" --target level_gen
"$build/tools/level_gen/level_gen" --assets assets

echo "== scores with the new moves, through the program"
mkdir -p "$work/data"
"$build/app/tovrin" --levels 1-560 --seed 1 --data "$work/data" >"$work/stars.txt"
python3 tools/level_gen/calibrate.py stars "$work/stars.txt"
cmake --build "$build" -j "$jobs" --target level_gen
"$build/tools/level_gen/level_gen" --assets assets
grep -c " yes " "$work/stars.txt" | sed 's/$/ of 560 levels won through the program/'

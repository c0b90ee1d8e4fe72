#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments go to the program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRIN_BENCH=OFF >/dev/null
cmake --build build/release --target tovrin
exec build/release/app/tovrin "$@"

#!/usr/bin/env bash
# Sets up, builds and runs the game: in a window where a display exists, headless otherwise (or
# with --headless, --level, --levels). Arguments go to the program (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The same build folder as the release check of scripts/test.sh; its cached settings are kept.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target tovrin
exec build/release/app/tovrin "$@"

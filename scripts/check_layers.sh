#!/usr/bin/env bash
# Fails when a library includes a header of a library above it. The order, lowest first:
#   engine < platform (engine/platform) < window (engine/sdl) < core < nodes < runtime
#   < toolkit_base (toolkit/tween, toolkit/base) < services < toolkit (the other toolkit folders) < game < app
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {  # rank of the library that holds the path
  case "$1" in
    engine/platform/*) echo 1 ;;
    engine/sdl/*) echo 2 ;;
    engine/*) echo 0 ;;
    core/*) echo 3 ;;
    nodes/*) echo 4 ;;
    runtime/*) echo 5 ;;
    toolkit/tween/* | toolkit/base/*) echo 6 ;;
    services/*) echo 7 ;;
    toolkit/*) echo 8 ;;
    game/*) echo 9 ;;
    app/*) echo 10 ;;
    *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r file; do
  from=$(rank "$file")
  [ "$from" -lt 0 ] && continue
  while IFS=: read -r line inc; do
    to=$(rank "$inc")
    if [ "$to" -gt "$from" ]; then
      echo "check_layers: $file:$line includes \"$inc\", which is above it"
      bad=1
    fi
  done < <(grep -noE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)"/\1:\2/')
done < <(git ls-files -co --exclude-standard -- 'engine/*' 'core/*' 'nodes/*' 'runtime/*' 'game/*' 'services/*' 'toolkit/*' 'app/*' | grep -E '\.(h|hpp|cpp|cc)$')
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "check_layers: every include points down"

#!/usr/bin/env bash
# Sets up, builds and runs the game: in a window where a display exists, headless otherwise (or
# with --headless, --level, --levels). Arguments go to the program (see --help).
set -euo pipefail

# Prints the arguments one per line (NUL-separated), with the file and folder options' relative
# values made absolute against the caller's folder: the script runs the program from the
# repository.
resolve_caller_paths() {
  local caller="$1"
  shift
  local takes_path=0 arg
  for arg in "$@"; do
    if [ "$takes_path" = 1 ]; then
      takes_path=0
      [ -n "$arg" ] && [ "${arg#/}" = "$arg" ] && arg="$caller/$arg"
    else
      case "$arg" in
        --data | --summary | --record | --replay | --screenshot-dir) takes_path=1 ;;
        --data=?* | --summary=?* | --record=?* | --replay=?* | --screenshot-dir=?*)
          local value="${arg#*=}"
          [ "${value#/}" = "$value" ] && arg="${arg%%=*}=$caller/$value"
          ;;
        --) ;;
      esac
    fi
    printf '%s\0' "$arg"
  done
}

main() {
  local caller args=()
  caller="$(pwd)"
  while IFS= read -r -d '' a; do args+=("$a"); done < <(resolve_caller_paths "$caller" "$@")
  cd "$(dirname "$0")/.."
  scripts/setup.sh
  # The same build folder as the release check of scripts/test.sh; its cached settings are kept.
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release --target tovrin
  exec build/release/app/tovrin ${args[@]+"${args[@]}"}
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then main "$@"; fi

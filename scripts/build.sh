#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $1).
#   scripts/build.sh [DIR] [CMAKE OPTIONS...] [--target TARGET...]
# Extra options go to the configure step; the targets after --target are built instead of all.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ]; then
    shift
    targets=("$@")
    break
  fi
  options+=("$1")
  shift
done
launcher=()
# A compiler cache, where installed, makes rebuilds in several checkouts cheap; the build needs none.
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" -j2 --target "${targets[@]}"
else
  cmake --build "$dir" -j2
fi

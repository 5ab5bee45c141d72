#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark (not part of CI's pass/fail).
# Arguments go to each benchmark program, for example --benchmark_filter=Point.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
ran=0
for bench in build/bench/bench_*; do
  # The glob also meets the build's *_autogen folders.
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@" 2>&1 | { grep -v "propagateSizeHints" || true; }
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "no benchmark programs in build/bench (is libbenchmark-dev installed?)"; exit 1; }

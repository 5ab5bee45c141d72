#!/usr/bin/env bash
# Installs what is missing, builds, and runs every benchmark (not part of CI's pass/fail).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
export QT_QPA_PLATFORM=offscreen
for bench in build/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" 2>&1 | grep -v "propagateSizeHints"
done

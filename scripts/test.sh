#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same under AddressSanitizer and
# UndefinedBehaviorSanitizer (skipped with KORVANE_SKIP_SANITIZERS=1). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# The two builds take about 8 GB; a full disk otherwise shows only as a link error half-way.
free_kb=$(df -Pk . | awk 'NR == 2 { print $4 }')
if [ "${free_kb:-0}" -lt $((10 * 1024 * 1024)) ]; then
  echo "test.sh: only $((free_kb / 1024 / 1024)) GB free in $(pwd); the builds need about 8 GB" >&2
fi
scripts/check-format.sh
scripts/check-layers.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh build
(cd build && ctest --output-on-failure -j2 --timeout 300)
scripts/check-commands.sh

if [ "${KORVANE_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== The same tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  scripts/build.sh build-asan -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
  # Leak checking is off: Qt's and fontconfig's process-lifetime caches would be reported.
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j2 --timeout 600)
fi

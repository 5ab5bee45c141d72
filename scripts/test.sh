#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same under AddressSanitizer and
# UndefinedBehaviorSanitizer (skipped with KORVANE_SKIP_SANITIZERS=1). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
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

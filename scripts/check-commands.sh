#!/usr/bin/env bash
# Runs the README's commands the short way, so a change that breaks one fails the tests:
# every benchmark once with a tiny time budget, and scripts/run.sh up to the program's answer.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== scripts/bench.sh (short)"
out=$(scripts/bench.sh --benchmark_min_time=0.001 2>&1) || { echo "$out"; exit 1; }
expected=$(find bench -maxdepth 1 -name 'bench_*.cpp' | wc -l)
ran=$(grep -c '^== bench_' <<<"$out" || true)
[ "$ran" -eq "$expected" ] || { echo "$out"; echo "ran $ran of $expected benchmark programs"; exit 1; }

echo "== scripts/run.sh --version"
ini=build/src/settings.ini
saved=$(mktemp)
had_ini=0
[ -f "$ini" ] && { cp "$ini" "$saved"; had_ini=1; }
restore() { if [ $had_ini = 1 ]; then cp "$saved" "$ini"; else rm -f "$ini"; fi; rm -f "$saved"; }
trap restore EXIT
out=$(scripts/run.sh --version 2>&1) || { echo "$out"; exit 1; }
grep -q '^korvane (Korvane ATE Control) ' <<<"$out" || { echo "$out"; echo "no version line"; exit 1; }

echo "== korvane --replay LOG --save-data OUT.dat"
printf '2010-12-14 13:05:22: Received: !REP;Stand;#\r\n' >"$saved.log"
out=$(build/src/korvane --replay "$saved.log" --save-data "$saved.dat" 2>&1) || { echo "$out"; rm -f "$saved".*; exit 1; }
[ -s "$saved.dat" ] || { echo "$out"; echo "no data file written"; rm -f "$saved".*; exit 1; }
rm -f "$saved".*
echo "ok"

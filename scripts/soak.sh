#!/usr/bin/env bash
# Soak run (not part of CI): the real window, offscreen, polls the stand simulator for a while
# with the traffic log on; reports resident memory over time and checks the log and the
# simulator's own trace against each other.
#   scripts/soak.sh [MINUTES]      default 60
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
build=build

if [ ! -x "$build/tools/soak/korvane-soak-driver" ] || [ ! -x "$build/tools/stand-sim/korvane-stand-sim" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target korvane-soak-driver korvane-stand-sim
fi

work=$(mktemp -d /tmp/korvane-soak.XXXXXX)
link="$work/stand"
trace="$work/stand-trace.txt"
"$build/tools/stand-sim/korvane-stand-sim" --link "$link" --seed 7 --verbose 2>"$trace" >/dev/null &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -e "$link" ] && break; sleep 0.1; done
[ -e "$link" ] || { echo "the stand simulator did not come up"; exit 1; }

mkdir -p "$work/program"
printf '[General]\r\nWriteLog=1\r\n[Connection]\r\nDevice=%s\r\n' "$link" >"$work/program/settings.ini"

echo "soak: $minutes min, program folder $work/program"
status=0
QT_QPA_PLATFORM=offscreen "$build/tools/soak/korvane-soak-driver" "$work/program" "$minutes" | tee "$work/report.txt" ||
  status=$?

kill $sim 2>/dev/null || true
wait $sim 2>/dev/null || true
polls_seen=$(grep -c '^<- !GV;#$' "$trace" || true)
frames_sent=$(grep -c '^-> ' "$trace" || true)
echo "simulator: $polls_seen polls received, $frames_sent frames sent (trace $trace)"
polls_sent=$(sed -n 's/^polls sent: //p' "$work/report.txt")
frames_handled=$(sed -n 's/^frames handled: //p' "$work/report.txt")
if [ "$polls_sent" != "$polls_seen" ] || [ "$frames_handled" != "$frames_sent" ]; then
  echo "MISMATCH: program sent $polls_sent polls and handled $frames_handled frames"
  status=1
fi
echo "files kept in $work"
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds the program and the simulator, and starts the program.
#   scripts/run.sh                 against the stand simulator (started here), unless a stand is configured
#   scripts/run.sh --stand DEVICE  against a real stand on DEVICE (for example /dev/ttyUSB0); remembered
#   scripts/run.sh --floor         korvane-floor over the program folder's results database, on
#                                  http://127.0.0.1:8080/ (further arguments go to it)
# Further arguments go to the program (scripts/run.sh --help lists its options).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ "${1:-}" = "--floor" ]; then
  shift
  scripts/build.sh build --target korvane-floor
  # The stand's own settings name the database; without them, its default file beside them.
  if [ -f build/src/settings.ini ]; then
    exec build/src/korvane-floor --settings build/src/settings.ini "$@"
  fi
  cd build/src
  exec ./korvane-floor "$@"
fi
scripts/build.sh build --target korvane korvane-stand-sim

program=build/src/korvane
ini=build/src/settings.ini
sim_link=/tmp/korvane-stand

# Sets key=value in [section] of the INI file, keeping every other line.
set_ini() {
  local section=$1 key=$2 value=$3 tmp
  tmp=$(mktemp)
  [ -f "$ini" ] || : >"$ini"
  awk -v s="$section" -v k="$key" -v v="$value" '
    BEGIN { IGNORECASE = 1; done = 0 }
    /^\[.*\]/ { if (insec && !done) { print k "=" v; done = 1 } insec = (tolower($0) == "[" tolower(s) "]") }
    insec && tolower($0) ~ "^" tolower(k) "[ \t]*=" { if (!done) print k "=" v; done = 1; next }
    { print }
    END { if (!done) { if (!insec) print "[" s "]"; print k "=" v } }' "$ini" >"$tmp"
  mv "$tmp" "$ini"
}

configured=""
[ -f "$ini" ] && configured=$(awk -F= 'tolower($1) ~ /^device[ \t]*$/ { print $2 }' "$ini" | tail -n 1 | tr -d '\r')
if [ "${1:-}" = "--stand" ]; then
  set_ini Connection Device "${2:?usage: scripts/run.sh --stand DEVICE}"
  shift 2
elif [ -z "$configured" ] || [ "$configured" = "$sim_link" ]; then
  build/tools/stand-sim/korvane-stand-sim --link "$sim_link" &
  sim=$!
  trap 'kill $sim 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "$sim_link" ] && break; sleep 0.1; done
  set_ini Connection Device "$sim_link"
  # A fresh program folder gets the simulated unit (a 500 W PSU) and a test plan within its rating,
  # so "Test Unit" shows what a good unit looks like; the defaults would load it to 1400 W.
  if ! grep -qi '^\[PSU\]' "$ini"; then
    for kv in Vendor=Acme Model=PX-500 Power=500; do set_ini PSU "${kv%%=*}" "${kv#*=}"; done
    for kv in l_max_power=200 h_max_power=300 t_max_power=500 rails_12V=2 psu_type=1 steps=200 power_5vstb=25; do
      set_ini ATS "${kv%%=*}" "${kv#*=}"
    done
  fi
  echo "Stand simulator on $sim_link: press \"Connect\" in the program."
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under xvfb-run."
  xvfb-run -a "$program" "$@"
else
  "$program" "$@"
fi

#!/usr/bin/env bash
# Refuses an include that goes back up the layers, or two folders that include each other.
# Layers, lowest first; a folder may include its own layer or one below it. Within a layer, the
# folders' includes must still run one way.
set -euo pipefail
cd "$(dirname "$0")/../src"
layer_of() {
  case "$1" in
    core) echo 0 ;;
    platform) echo 1 ;;
    link) echo 2 ;;
    settings | measure | autotest | results | graphs | unit | plans | report | analytics) echo 3 ;;
    program) echo 4 ;;
    operations/*) echo 5 ;;
    history) echo 6 ;;
    app | app/* | floor) echo 7 ;;
    *) echo "unknown folder $1: give it a layer in $0" >&2; exit 2 ;;
  esac
}
edges=$(grep -rHo --include='*.h' --include='*.cpp' '^#include "[a-z/]*/[A-Za-z0-9_]*\.h"' . |
  sed -E 's|^\./(.*)/[^/]*:#include "(.*)/[^/]*"$|\1 \2|' | awk '$1 != $2' | sort -u)
status=0
while read -r from to; do
  [ -n "$from" ] || continue
  if [ "$(layer_of "$from")" -lt "$(layer_of "$to")" ]; then
    echo "$from includes $to, a layer above it:"
    grep -rln --include='*.h' --include='*.cpp' "^#include \"$to/[A-Za-z0-9_]*\.h\"" "$from" | sed 's|^|  |'
    status=1
  fi
  if grep -qx "$to $from" <<<"$edges" && [[ "$from" < "$to" ]]; then
    echo "$from and $to include each other"
    status=1
  fi
done <<<"$edges"
[ $status -eq 0 ] && echo "Layers hold: $(wc -l <<<"$edges") folder-to-folder includes, none back up."
exit $status

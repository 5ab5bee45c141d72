#!/usr/bin/env bash
# Runs a command beside a throw-away PostgreSQL cluster: initdb into a temporary folder, a server
# listening on a Unix socket only (no TCP), stopped and removed when the command ends, whatever
# its outcome. The command finds the server through the standard libpq variables PGHOST (the
# socket folder), PGPORT, PGUSER and PGDATABASE, and can stop and start it again with
# "$KORVANE_PG_CONTROL stop|start" (fault runs); KORVANE_PG_LISTEN=127.0.0.1 and KORVANE_PG_PORT=N
# in the environment of a start make it listen on that loopback port too (TLS runs). Exits with the command's status; a server that
# cannot be started is an error, never a silent pass.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 command [arguments...]" >&2; exit 2; }

bindir=""
for candidate in "$(command -v pg_ctl 2>/dev/null | xargs -r dirname)" /usr/lib/postgresql/*/bin; do
    if [ -n "$candidate" ] && [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
        bindir="$candidate"
        break
    fi
done
[ -n "$bindir" ] || { echo "with-postgres: no initdb/pg_ctl found (install postgresql)" >&2; exit 1; }

# PostgreSQL refuses to run as root: as root, run it as an unprivileged account, made when missing.
runas=()
if [ "$(id -u)" -eq 0 ]; then
    account="${KORVANE_PG_ACCOUNT:-postgres}"
    if ! id -u "$account" >/dev/null 2>&1; then
        account=korvane-pg
        id -u "$account" >/dev/null 2>&1 ||
            useradd --system --no-create-home --shell /usr/sbin/nologin "$account"
    fi
    runas=(setpriv --reuid="$account" --regid="$(id -g "$account")" --clear-groups --)
fi

top="$(mktemp -d "${TMPDIR:-/tmp}/korvane-pg.XXXXXX")"
mkdir -p "$top/data" "$top/socket"
[ ${#runas[@]} -eq 0 ] || chown -R "$account" "$top"
chmod 755 "$top"
port=5432
superuser=korvane

cat >"$top/control" <<EOF
#!/usr/bin/env bash
# stop|start the throw-away server
set -euo pipefail
case "\${1:-}" in
  stop)  ${runas[*]} "$bindir/pg_ctl" -D "$top/data" -m fast -w stop >/dev/null ;;
  start) ${runas[*]} "$bindir/pg_ctl" -D "$top/data" -l "$top/server.log" -w -t 60 \\
             -o "-k $top/socket -h '\${KORVANE_PG_LISTEN:-}' -p \${KORVANE_PG_PORT:-$port} -c fsync=off -c full_page_writes=off" start >/dev/null ;;
  *) echo "usage: \$0 stop|start" >&2; exit 2 ;;
esac
EOF
chmod 755 "$top/control"

cleanup() {
    "${runas[@]}" "$bindir/pg_ctl" -D "$top/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$top"
}
trap cleanup EXIT

if ! "${runas[@]}" "$bindir/initdb" -D "$top/data" -U "$superuser" -A trust -E UTF8 --no-locale --no-sync \
        >"$top/initdb.log" 2>&1; then
    echo "with-postgres: initdb failed:" >&2
    cat "$top/initdb.log" >&2
    exit 1
fi
if ! "$top/control" start; then
    echo "with-postgres: the server did not start:" >&2
    cat "$top/server.log" >&2 || true
    exit 1
fi

export PGHOST="$top/socket" PGPORT="$port" PGUSER="$superuser" PGDATABASE=postgres
export KORVANE_PG_CONTROL="$top/control"
unset PGPASSWORD PGSERVICE PGHOSTADDR
set +e
"$@"
status=$?
set -e
exit $status

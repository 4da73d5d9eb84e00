#!/usr/bin/env bash
# A throwaway database server for the tests: a fresh cluster in a folder of
# its own, reachable only through a unix socket in that folder, on a free port.
#   test_server.sh start FOLDER   writes FOLDER/address (the server's address)
#   test_server.sh stop FOLDER    stops the server and removes FOLDER
# As root the server runs as the unprivileged user nobody, which owns FOLDER.
set -euo pipefail
action=$1
folder=$2

bindir=$(pg_config --bindir 2>/dev/null || true)
if [ ! -x "$bindir/initdb" ]; then
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
fi
as_server() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

case "$action" in
start)
    if [ -f "$folder/address" ]; then
        as_server "$bindir/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    mkdir -p "$folder/socket"
    if [ "$(id -u)" -eq 0 ]; then chown -R nobody "$folder"; fi
    chmod 755 "$folder" "$folder/socket"
    as_server "$bindir/initdb" -D "$folder/data" -U tolvane_test --auth=trust \
        -E UTF8 --locale=C.UTF-8 --no-sync >"$folder/initdb.log" 2>&1 \
        || { cat "$folder/initdb.log" >&2; exit 1; }
    # The server listens only on the socket in its own folder, so no port can
    # clash with another server; any number will do.
    port=$((20000 + RANDOM % 20000))
    as_server "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-p $port -k $folder/socket -c listen_addresses='' -c fsync=off \
            -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    echo "postgresql://tolvane_test@/postgres?host=$folder/socket&port=$port" >"$folder/address"
    ;;
stop)
    if [ -d "$folder/data" ]; then
        as_server "$bindir/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac

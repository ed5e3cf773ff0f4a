#!/usr/bin/env bash
# Private PostgreSQL cluster that stands in for the ERP database.
#   db.sh start DIR PORT   initdb when new, start on 127.0.0.1:PORT and DIR/sock,
#                          (re)build the template database pcr_modelo from db/schema and db/demo
#   db.sh stop DIR         stop the cluster started in DIR
# Works as root (the server runs as postgres) and as a normal user.
set -euo pipefail
acao=${1:?uso: db.sh start DIR PORT | stop DIR}
dir=$(realpath -m "${2:?falta a pasta}")
raiz=$(cd "$(dirname "$0")/.." && pwd)
bin=/usr/lib/postgresql/15/bin

como() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

case "$acao" in
  stop)
    [ -f "$dir/data/postmaster.pid" ] && como "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    exit 0 ;;
  start) ;;
  *) echo "ação desconhecida: $acao" >&2; exit 2 ;;
esac

porta=${3:?falta a porta}
# the server keeps the clock of the workstations it serves
fuso=${TZ:-$(cat /etc/timezone 2>/dev/null || echo UTC)}
mkdir -p "$dir/sock"
if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$dir"; fi
if [ ! -f "$dir/data/PG_VERSION" ]; then
  como "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
       -E UTF8 --locale=C.UTF-8 -N >/dev/null
fi
if ! como "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
  como "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -o \
    "-p $porta -k $dir/sock -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 -c timezone=$fuso" start >/dev/null
fi

psql_su() { PGOPTIONS="-c client_min_messages=warning" como psql -X -q -v ON_ERROR_STOP=1 -h "$dir/sock" -p "$porta" -U postgres "$@"; }
psql_su -d postgres -f "$raiz/db/roles.sql"
psql_su -d postgres -c "UPDATE pg_database SET datistemplate = false WHERE datname = 'pcr_modelo'" \
  -c "DROP DATABASE IF EXISTS pcr_modelo WITH (FORCE)" -c "CREATE DATABASE pcr_modelo"
for f in "$raiz"/db/schema/*.sql "$raiz"/db/demo/*.sql; do
  [ -e "$f" ] || continue
  # psql runs as postgres, which may not read a root-owned tree: feed the file on stdin
  psql_su -d pcr_modelo -v senha_papel="$(cat "$raiz/db/demo/senha_papel")" < "$f" \
    || { echo "falhou: $f" >&2; exit 1; }
done
psql_su -d postgres -c "ALTER DATABASE pcr_modelo WITH IS_TEMPLATE true"
echo "banco pronto: 127.0.0.1:$porta, socket $dir/sock"

#!/usr/bin/env bash
# Private PostgreSQL cluster that stands in for the ERP database.
#   db.sh start DIR PORT   initdb when new, start on 127.0.0.1:PORT and DIR/sock,
#                          (re)build the template database pcr_modelo from db/schema and db/demo
#   db.sh stop DIR         stop the cluster started in DIR
# Works as root (the server runs as postgres) and as a normal user (the server runs as that
# user), from a clone in any folder: when postgres cannot reach DIR (a clone under root's private
# home), the cluster lives in postgres's home folder and DIR becomes a link to it.
# Only the cluster's owner gets in: the folder and its socket are the server user's alone, the
# server user (and root, when root runs it) reaches the superuser through the socket by peer
# authentication, every other login needs its password (scram), and the server listens on
# 127.0.0.1 only. Statements of the set-up sessions, passwords among them, are never logged.
set -euo pipefail
acao=${1:?uso: db.sh start DIR PORT | stop DIR}
pedido=$(realpath -m -s "${2:?falta a pasta}")
raiz=$(cd "$(dirname "$0")/.." && pwd)
bin=/usr/lib/postgresql/15/bin

como() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }

# True when postgres can reach the folder, or the nearest folder above it that exists.
alcancavel() {
  local p=$1
  while [ ! -e "$p" ]; do p=$(dirname "$p"); done
  runuser -u postgres -- test -x "$p"
}

if [ "$acao" = start ] && [ "$(id -u)" -eq 0 ] && [ ! -L "$pedido" ] && ! alcancavel "$pedido"; then
  casa=$(getent passwd postgres | cut -d: -f6)
  fora="${casa:-/var/lib/postgresql}/pontocontrole/$(printf '%s' "$pedido" | sha1sum | cut -c1-16)"
  if [ -e "$pedido" ]; then
    # what an earlier run left there never became a cluster: postgres could not reach it
    [ -f "$pedido/data/PG_VERSION" ] && { echo "cluster em $pedido fora do alcance do usuário postgres" >&2; exit 1; }
    rm -rf "$pedido/sock" "$pedido/data" "$pedido/log"
    rmdir "$pedido" || { echo "a pasta $pedido não está vazia; apague-a ou escolha outra" >&2; exit 1; }
  fi
  mkdir -p "$fora" "$(dirname "$pedido")"
  chown postgres:postgres "$fora"
  ln -s "$fora" "$pedido"
fi
dir=$(realpath -m "$pedido")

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
if [ "$(id -u)" -eq 0 ]; then servidor=postgres; chown -R postgres:postgres "$dir"; else servidor=$(id -un); fi
# a cluster made before these rules had its folders open to all
chmod 700 "$dir" "$dir/sock"
if [ ! -f "$dir/data/PG_VERSION" ]; then
  como "$bin/initdb" -D "$dir/data" -U postgres --auth-local=peer --auth-host=scram-sha-256 \
       -E UTF8 --locale=C.UTF-8 -N >/dev/null
fi
# Written on every start, so an older cluster (local trust) is closed too. The server's user, and
# root when root runs it, are the superuser by peer authentication; everything else needs a
# password, on the socket (the owner's only) as on loopback.
como tee "$dir/data/pg_ident.conf" >/dev/null <<IDENT
dono $servidor postgres
$([ "$servidor" = postgres ] && echo "dono root postgres")
IDENT
como tee "$dir/data/pg_hba.conf" >/dev/null <<'HBA'
local all postgres peer map=dono
local all all scram-sha-256
host all all 127.0.0.1/32 scram-sha-256
HBA
if ! como "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
  # pg_ctl hands -o to a shell: the socket folder is quoted for it (a clone may sit in a path with spaces)
  como "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -o \
    "-p $porta -k $(printf '%q' "$dir/sock") -c unix_socket_permissions=0700 -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200 -c shared_preload_libraries=pg_stat_statements -c timezone=$fuso" start >/dev/null
else
  como "$bin/pg_ctl" -D "$dir/data" reload >/dev/null
fi

# The set-up sessions log no statement, not even a failed one: they carry passwords.
psql_su() {
  PGOPTIONS="-c client_min_messages=warning -c log_statement=none -c log_min_duration_statement=-1 -c log_min_error_statement=panic" \
    como psql -X -q -v ON_ERROR_STOP=1 -h "$dir/sock" -p "$porta" -U postgres "$@"
}
psql_su -d postgres < "$raiz/db/roles.sql"
psql_su -d postgres -c "UPDATE pg_database SET datistemplate = false WHERE datname = 'pcr_modelo'" \
  -c "DROP DATABASE IF EXISTS pcr_modelo WITH (FORCE)" -c "CREATE DATABASE pcr_modelo"
# the role password reaches psql through its environment, never a command line
PCR_SENHA_PAPEL=$(cat "$raiz/db/demo/senha_papel")
export PCR_SENHA_PAPEL
for f in "$raiz"/db/schema/*.sql "$raiz"/db/demo/*.sql; do
  [ -e "$f" ] || continue
  # psql runs as postgres, which may not read a root-owned tree: feed the file on stdin
  { echo '\getenv senha_papel PCR_SENHA_PAPEL'; cat "$f"; } | psql_su -d pcr_modelo \
    || { echo "falhou: $f" >&2; exit 1; }
done
psql_su -d postgres -c "ALTER DATABASE pcr_modelo WITH IS_TEMPLATE true"
echo "banco pronto: 127.0.0.1:$porta, socket $dir/sock"

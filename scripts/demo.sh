#!/usr/bin/env bash
# Installs what is missing, builds, brings up the stand-in database on demo data and opens the
# station through the stand-in host. The database keeps running until "scripts/demo.sh parar".
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${PCR_BUILD_DIR:-$raiz/build}
porta=${PCR_PG_PORTA:-55432}
dados=${PCR_DEMO_DIR:-$build/demo}

# The stand-in EcoTrace service of the demo (its process id is kept here).
pid_servico=$dados/servico-ecotrace.pid
para_servico() {
  if [ -f "$pid_servico" ]; then kill "$(cat "$pid_servico")" 2>/dev/null || true; rm -f "$pid_servico"; fi
}

if [ "${1:-}" = parar ]; then
  para_servico
  bash "$raiz/scripts/cups.sh" stop "$dados/cups"
  bash "$raiz/scripts/db.sh" stop "$dados/pg"
  exit 0
fi

# PCR_DEMO_COMPILADO=1 (the tests, which built it all already): no install, no build.
if [ "${PCR_DEMO_COMPILADO:-0}" != 1 ]; then
  bash "$raiz/scripts/deps.sh"
  cmake -S "$raiz" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target pcr-host pontocontrole pcr-servico-ecotrace \
    pcr-impressora-virtual
fi
bash "$raiz/scripts/db.sh" start "$dados/pg" "$porta"
# resolved: psql runs as postgres, which may not follow the link in a private folder
sock=$(realpath "$dados/pg/sock")
# The set-up session logs no statement: it carries the service's password.
psql_su() {
  local como=()
  [ "$(id -u)" -ne 0 ] || como=(runuser -u postgres --)
  PGOPTIONS="-c log_statement=none -c log_min_duration_statement=-1 -c log_min_error_statement=panic" \
    "${como[@]}" psql "$@"
}
psql_su -X -q -h "$sock" -p "$porta" -U postgres -d postgres \
  -c "DROP DATABASE IF EXISTS pcr_demo WITH (FORCE)" -c "CREATE DATABASE pcr_demo TEMPLATE pcr_modelo"

# The stand-in EcoTrace service on a free loopback port, and the integration switched on in the
# demo database: every confirmation then sends its correlation and writes log rows.
para_servico
mkdir -p "$dados"
usuario_eco=ecotrace@demo.local
# The password reaches the service and psql through their environment, never a command line
# (which every local user may read).
export PCR_ECOTRACE_SENHA=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
"$build/tools/servico/pcr-servico-ecotrace" --porta "${PCR_ECOTRACE_PORTA:-0}" --usuario "$usuario_eco" \
  > "$dados/servico-ecotrace.log" 2>&1 &
echo $! > "$pid_servico"
for _ in $(seq 50); do grep -q '^porta ' "$dados/servico-ecotrace.log" 2>/dev/null && break; sleep 0.1; done
porta_eco=$(sed -n 's/^porta //p' "$dados/servico-ecotrace.log")
[ -n "$porta_eco" ] || { echo "o serviço EcoTrace não iniciou (veja $dados/servico-ecotrace.log)" >&2; exit 1; }
{ echo '\getenv senha PCR_ECOTRACE_SENHA'; cat "$raiz/db/demo/ecotrace/integracao.sql"; } |
  psql_su -X -q -v ON_ERROR_STOP=1 -h "$sock" -p "$porta" -U postgres -d pcr_demo \
    -v url="http://127.0.0.1:$porta_eco" -v usuario="$usuario_eco"
unset PCR_ECOTRACE_SENHA
echo "serviço EcoTrace: http://127.0.0.1:$porta_eco (correlações em vorta_mat.integracao_log)"

# The library's own settings (driver and the application role's password) and the connection
# text (the login's password): the owner's alone from their first byte.
(
  umask 077
  rm -f "$dados/pontocontrole.ini" "$dados/conexao.txt"
  cat > "$dados/pontocontrole.ini" <<INI
[banco]
driver=QPSQL
senha_papel=$(cat "$raiz/db/demo/senha_papel")
INI
  printf 'SERVER NAME=127.0.0.1:%s/pcr_demo\r\nUSER NAME=vorta\r\nPASSWORD=vorta\r\nDEFAULT COMPANY=%s\r\n' \
    "$porta" "${PCR_EMPRESA:-1}" > "$dados/conexao.txt"
)

# A printer for the labels: a private spooler (never the machine's own) whose default queue is a
# raw queue to the virtual label printer, which keeps every label in $dados/etiquetas as .zpl and .png.
bash "$raiz/scripts/cups.sh" start "$dados/cups" "${PCR_PORTA_ETIQUETAS:-0}"
export CUPS_SERVER="$dados/cups/cups.sock"

# The demo workstation; a display is needed, or run under xvfb-run.
export ClientName=${ClientName:-ESTACAO-DEMO}
export PCR_CONFIGURACAO="$dados/pontocontrole.ini"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "sem tela: defina DISPLAY ou QT_QPA_PLATFORM (por exemplo offscreen) para abrir a estação" >&2
fi
"$build/host/pcr-host" --conexao "$dados/conexao.txt" "$@"

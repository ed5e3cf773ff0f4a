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

bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target pcr-host pontocontrole pcr-servico-ecotrace \
  pcr-impressora-virtual
bash "$raiz/scripts/db.sh" start "$dados/pg" "$porta"
psql_su() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- psql "$@"; else psql "$@"; fi; }
psql_su -X -q -h "$dados/pg/sock" -p "$porta" -U postgres -d postgres \
  -c "DROP DATABASE IF EXISTS pcr_demo WITH (FORCE)" -c "CREATE DATABASE pcr_demo TEMPLATE pcr_modelo"

# The stand-in EcoTrace service on a free loopback port, and the integration switched on in the
# demo database: every confirmation then sends its correlation and writes log rows.
para_servico
mkdir -p "$dados"
usuario_eco=ecotrace@demo.local
senha_eco=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
"$build/tools/servico/pcr-servico-ecotrace" --porta "${PCR_ECOTRACE_PORTA:-0}" --usuario "$usuario_eco" \
  --senha "$senha_eco" > "$dados/servico-ecotrace.log" 2>&1 &
echo $! > "$pid_servico"
for _ in $(seq 50); do grep -q '^porta ' "$dados/servico-ecotrace.log" 2>/dev/null && break; sleep 0.1; done
porta_eco=$(sed -n 's/^porta //p' "$dados/servico-ecotrace.log")
[ -n "$porta_eco" ] || { echo "o serviço EcoTrace não iniciou (veja $dados/servico-ecotrace.log)" >&2; exit 1; }
psql_su -X -q -v ON_ERROR_STOP=1 -h "$dados/pg/sock" -p "$porta" -U postgres -d pcr_demo \
  -v url="http://127.0.0.1:$porta_eco" -v usuario="$usuario_eco" -v senha="$senha_eco" \
  < "$raiz/db/demo/ecotrace/integracao.sql"
echo "serviço EcoTrace: http://127.0.0.1:$porta_eco (correlações em vorta_mat.integracao_log)"

# The library's own settings: driver and the application role's password.
mkdir -p "$dados"
cat > "$dados/pontocontrole.ini" <<INI
[banco]
driver=QPSQL
senha_papel=$(cat "$raiz/db/demo/senha_papel")
INI
chmod 600 "$dados/pontocontrole.ini"
printf 'SERVER NAME=127.0.0.1:%s/pcr_demo\r\nUSER NAME=vorta\r\nPASSWORD=vorta\r\nDEFAULT COMPANY=%s\r\n' \
  "$porta" "${PCR_EMPRESA:-1}" > "$dados/conexao.txt"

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

#!/usr/bin/env bash
# Another local user (nobody) while the demo runs: every way in is refused. The demo is started by
# scripts/demo.sh as its owner (root), the station offscreen; nobody then tries the cluster (socket
# and loopback, as the superuser and as the login roles without their password), the spooler
# (add, change and delete a queue, print, list the jobs), the demo's files that hold a password
# and the command lines and environments of the demo's processes. The owner's own flow still
# works, and the servers listen on loopback only.
#   tst_outro_usuario.sh FONTE BUILD
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: só como root este teste age como outro usuário do sistema (nobody, por runuser)"
  exit 77
fi
fonte=$(realpath "${1:?falta a pasta do projeto}")
build=$(realpath "${2:?falta a pasta de compilação}")
pasta=$(mktemp -d)
dados=$pasta/demo
porta_livre() {
  local p
  while :; do
    p=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
}
porta=$(porta_livre)
demo=
host=
encerra() {
  local p
  for p in $host $demo; do kill "$p" 2>/dev/null || true; done
  PCR_DEMO_DIR=$dados bash "$fonte/scripts/demo.sh" parar >/dev/null 2>&1 || true
  rm -rf "$(realpath -m "$dados/pg")" "$pasta"
}
trap encerra EXIT
falhas=0
falha() { echo "FALHOU: $*"; falhas=$((falhas + 1)); }
# recusado DESCRIÇÃO COMANDO...: the command, run as nobody, must fail
recusado() {
  local o=$1; shift
  if saida=$(cd / && runuser -u nobody -- "$@" </dev/null 2>&1); then falha "nobody conseguiu: $o: $saida"; else echo "recusado: $o"; fi
}

# The demo as its owner starts it: database, service, spooler and printer, then the station.
PCR_DEMO_DIR=$dados PCR_BUILD_DIR=$build PCR_PG_PORTA=$porta PCR_DEMO_COMPILADO=1 QT_QPA_PLATFORM=offscreen \
  bash "$fonte/scripts/demo.sh" --nao-modal >"$pasta/demo.log" 2>&1 &
demo=$!
# the station is up once its login is on the server
for _ in $(seq 600); do
  sock=$(realpath -m "$dados/pg/sock")
  n=$(psql -X -At -h "$sock" -p "$porta" -U postgres -d postgres \
        -c "SELECT count(*) FROM pg_stat_activity WHERE usename = 'vorta'" 2>/dev/null || true)
  [ "${n:-0}" -ge 1 ] && break
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.2
done
[ "${n:-0}" -ge 1 ] || { cat "$pasta/demo.log"; echo "FALHOU: a estação da demonstração não entrou no banco"; exit 1; }
for p in $(cat "/proc/$demo/task/$demo/children"); do
  [ "$(cat "/proc/$p/comm" 2>/dev/null)" = pcr-host ] && host=$p
done
servico=$(cat "$dados/servico-ecotrace.pid")
impressora=$(cat "$dados/cups/impressora.pid")
cupsd=$(cat "$dados/cups/cupsd.pid")
senha_eco=$(psql -X -At -h "$sock" -p "$porta" -U postgres -d pcr_demo -c "SELECT senha FROM vorta_mat.integracao_api")
porta_eco=$(sed -n 's/^porta //p' "$dados/servico-ecotrace.log")
porta_imp=$(sed -n 's/^porta \([0-9]*\)$/\1/p' "$dados/cups/log/impressora.log")
[ -n "$host" ] && [ -n "$senha_eco" ] && [ -n "$porta_eco" ] && [ -n "$porta_imp" ] || { echo "FALHOU: demonstração incompleta"; exit 1; }

# The cluster: socket and loopback, as the superuser and as the login roles without password.
for papel in postgres vorta; do
  recusado "banco pelo socket como $papel" psql -X -w -h "$sock" -p "$porta" -U "$papel" -d pcr_demo -c "SELECT 1"
  recusado "banco por 127.0.0.1 como $papel" psql -X -w -h 127.0.0.1 -p "$porta" -U "$papel" -d pcr_demo -c "SELECT 1"
done
# The spooler: queues, jobs, the list of jobs.
export CUPS_SERVER=$dados/cups/cups.sock
echo '^XA^FDnobody^FS^XZ' > "$pasta/intrusa.zpl"
chmod 644 "$pasta/intrusa.zpl"
chmod 711 "$pasta"
# First the folder keeps nobody from the socket; then, the folder opened, the spooler's own policy.
for camada in pasta politica; do
  [ "$camada" = pasta ] || chmod 711 "$dados/cups"
  recusado "lpadmin cria fila ($camada)" lpadmin -p intrusa -E -v socket://127.0.0.1:9
  recusado "lpadmin desvia a fila ($camada)" lpadmin -p etiquetas -v socket://127.0.0.1:9
  recusado "lpadmin apaga a fila ($camada)" lpadmin -x etiquetas
  recusado "lp imprime ($camada)" lp -d etiquetas -o raw "$pasta/intrusa.zpl"
  recusado "lpstat lista os trabalhos ($camada)" lpstat -W all -o etiquetas
  recusado "cancela os trabalhos ($camada)" cancel -a etiquetas
done
chmod 700 "$dados/cups"
# The demo's files that hold a password, and the spooler's and the cluster's folders.
for f in "$dados/conexao.txt" "$dados/pontocontrole.ini" "$dados/cups/conf/cupsd.conf" \
         "$(realpath "$dados/pg")/log"; do
  recusado "lê $f" cat "$f"
done
recusado "lista o spooler" ls "$dados/cups"
# Command lines are open to every user: no secret may be in them; the environments are closed.
for pid in "$host" "$servico" "$impressora" "$cupsd"; do
  linha=$(runuser -u nobody -- cat "/proc/$pid/cmdline" | tr '\0' ' ')
  [ -n "$linha" ] || falha "linha de comando de $pid não lida"
  for segredo in "$senha_eco" "$(cat "$fonte/db/demo/senha_papel")" "PASSWORD"; do
    case "$linha" in *"$segredo"*) falha "segredo na linha de comando de $pid: $linha" ;; esac
  done
  recusado "lê o ambiente de $pid" cat "/proc/$pid/environ"
done

# Loopback only: the cluster, the service and the printer.
for p in "$porta" "$porta_eco" "$porta_imp"; do
  enderecos=$(ss -Hltn "sport = :$p" | awk '{print $4}' | sort -u | tr '\n' ' ')
  [ "$enderecos" = "127.0.0.1:$p " ] || falha "porta $p escuta em: $enderecos"
done

# The owner's flow still works: the login with its password, the service with its own, a label.
export PGPASSWORD=vorta
[ "$(psql -X -At -h 127.0.0.1 -p "$porta" -U vorta -d pcr_demo -c "SELECT current_user")" = vorta ] \
  || falha "o login da aplicação não entra"
unset PGPASSWORD
# (the password on curl's standard input, not its command line)
resposta=$(curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/json' --data-binary @- \
             "http://127.0.0.1:$porta_eco/auth/get-token" <<<"{\"email\":\"ecotrace@demo.local\",\"password\":\"$senha_eco\"}" || true)
[ "$resposta" = 200 ] || falha "o serviço não aceita a senha da demonstração ($resposta)"
printf '^XA^FO40,30^A0N,30,30^FDdono^FS^XZ\r\n' > "$pasta/dono.zpl"
lp -d etiquetas -o raw "$pasta/dono.zpl" >/dev/null || falha "o dono não imprime"
for _ in $(seq 300); do [ -e "$dados/etiquetas/etiqueta-000001.zpl" ] && break; sleep 0.1; done
[ -e "$dados/etiquetas/etiqueta-000001.zpl" ] || falha "etiqueta do dono não chegou à impressora"
[ ! -e "$dados/etiquetas/etiqueta-000002.zpl" ] || falha "a impressora recebeu mais de uma etiqueta"

[ "$falhas" -eq 0 ] || exit 1
echo ok

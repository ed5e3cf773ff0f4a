#!/usr/bin/env bash
# A private print spooler for the demo, never the machine's own: cupsd with its files, socket and
# logs under DIR, and one raw queue "etiquetas" (the default destination) to the virtual label
# printer (tools/impressora, built in $PCR_BUILD_DIR or build/), which keeps each label as
# etiqueta-NNNNNN.zpl and etiqueta-NNNNNN.png in DIR/../etiquetas.
#   cups.sh start DIR [PORTA]   spooler on DIR/cups.sock, printer on 127.0.0.1:PORTA (0 or none: a free port)
#   cups.sh stop DIR            stops both (by the process ids kept in DIR)
# Clients reach it with CUPS_SERVER=DIR/cups.sock.
# Only its owner gets in: DIR is the owner's alone, and the spooler takes jobs and administration
# only from the owner, known by the socket's peer credentials. As root the backends run as lp,
# which reads the jobs from the one folder it may enter: a spool folder (root:lp 0710) in /tmp.
set -euo pipefail
acao=${1:?uso: cups.sh start DIR [PORTA] | stop DIR}
dir=$(realpath -m "${2:?falta a pasta}")
raiz=$(cd "$(dirname "$0")/.." && pwd)
impressora=${PCR_BUILD_DIR:-$raiz/build}/tools/impressora/pcr-impressora-virtual

para() {
  local f
  for f in "$dir/impressora.pid" "$dir/cupsd.pid"; do
    if [ -f "$f" ]; then kill "$(cat "$f")" 2>/dev/null || true; rm -f "$f"; fi
  done
  # the spool folder outside DIR (root's run)
  if [ -L "$dir/spool" ]; then rm -rf "$(readlink "$dir/spool")"; rm -f "$dir/spool"; fi
}

case "$acao" in
  stop) para; exit 0 ;;
  start) ;;
  *) echo "ação desconhecida: $acao" >&2; exit 2 ;;
esac
porta=${3:-0}
[ -x "$impressora" ] || { echo "falta a impressora virtual $impressora (compile o projeto)" >&2; exit 1; }
para
mkdir -p "$dir"
chmod 700 "$dir"
mkdir -p "$dir"/{conf,tmp,cache,state,log}
spool=$dir/spool
if [ "$(id -u)" -eq 0 ]; then
  spool=$(mktemp -d /tmp/pcr-cups-spool.XXXXXX)
  chgrp lp "$spool"
  chmod 710 "$spool"
  rm -rf "$dir/spool"
  ln -s "$spool" "$dir/spool"
else
  mkdir -p "$spool"
fi
dono=$(id -un)
logs="ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log"
# The socket is open to all (cupsd makes it so); DIR closes it, and every request must come from
# the owner, authenticated by the socket's peer credentials (PeerCred), for jobs as for queues.
cat > "$dir/conf/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType Basic
$logs
<Location />
AuthType Default
Require user $dono
Order allow,deny
Allow localhost
</Location>
<Policy default>
JobPrivateAccess default
JobPrivateValues default
SubscriptionPrivateAccess default
SubscriptionPrivateValues default
<Limit All>
AuthType Default
Require user $dono
Order deny,allow
</Limit>
</Policy>
CONF
cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $spool
TempDir $dir/tmp
PeerCred on
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
$logs
CONF

etiquetas=$(dirname "$dir")/etiquetas
mkdir -p "$etiquetas"
# offscreen: the printer draws without a display and outlives the desktop session of the demo
QT_QPA_PLATFORM=offscreen nohup "$impressora" --pasta "$etiquetas" --porta "$porta" >"$dir/log/impressora.log" 2>&1 &
echo $! > "$dir/impressora.pid"
for _ in $(seq 200); do grep -q '^porta [0-9]*$' "$dir/log/impressora.log" 2>/dev/null && break; sleep 0.05; done
porta=$(sed -n 's/^porta \([0-9]*\)$/\1/p' "$dir/log/impressora.log")
[ -n "$porta" ] || { echo "a impressora virtual não iniciou (veja $dir/log/impressora.log)" >&2; para; exit 1; }
rm -f "$dir/cups.sock"
nohup /usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! > "$dir/cupsd.pid"
for _ in $(seq 100); do [ -S "$dir/cups.sock" ] && break; sleep 0.05; done
export CUPS_SERVER="$dir/cups.sock"
lpadmin -p etiquetas -E -v "socket://127.0.0.1:$porta"
lpadmin -d etiquetas
echo "impressora pronta: fila etiquetas em $dir/cups.sock para 127.0.0.1:$porta, etiquetas (.zpl e .png) em $etiquetas"

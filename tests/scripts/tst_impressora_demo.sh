#!/usr/bin/env bash
# The demo's label printer end to end: the private spooler and the virtual printer as the demo
# starts them, one raw job through the spooler, the label kept as .zpl (its bytes) and .png (its
# Code 128 read back), then both stopped by their process ids.
#   tst_impressora_demo.sh FONTE BUILD
set -euo pipefail
fonte=$(realpath "${1:?falta a pasta do projeto}")
export PCR_BUILD_DIR=$(realpath "${2:?falta a pasta de compilação}")
# a private folder (mktemp's 0700): the spooler works from one
pasta=$(mktemp -d)
trap 'bash "$fonte/scripts/cups.sh" stop "$pasta/cups"; rm -rf "$pasta"' EXIT
falha() { echo "FALHOU: $*"; cat "$pasta/cups/log/"* 2>/dev/null || true; exit 1; }

bash "$fonte/scripts/cups.sh" start "$pasta/cups" >/dev/null
pids=$(cat "$pasta/cups/impressora.pid" "$pasta/cups/cupsd.pid")

etiqueta='^XA^CI28^FO40,30^A0N,30,30^FDSequência^FS^FO40,80^BY2^BCN,80,Y,N,N^FD0042^FS^XZ'
printf '%s\r\n' "$etiqueta" > "$pasta/etiqueta.zpl"
CUPS_SERVER=$pasta/cups/cups.sock lp -o raw "$pasta/etiqueta.zpl" >/dev/null || falha "lp"
# the printer says "etiqueta <png>" once both files are written
for _ in $(seq 300); do grep -q '^etiqueta ' "$pasta/cups/log/impressora.log" && break; sleep 0.1; done
grep -q '^etiqueta ' "$pasta/cups/log/impressora.log" || falha "nenhuma etiqueta recebida"

[ "$(cat "$pasta/etiquetas/etiqueta-000001.zpl")" = "$etiqueta" ] || falha ".zpl difere: $(cat "$pasta/etiquetas/etiqueta-000001.zpl")"
lido=$(zbarimg --raw -q "$pasta/etiquetas/etiqueta-000001.png") || falha "zbarimg não leu o .png"
[ "$lido" = 0042 ] || falha "código lido '$lido'"

bash "$fonte/scripts/cups.sh" stop "$pasta/cups"
for pid in $pids; do
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && falha "processo $pid continua"
done
echo ok

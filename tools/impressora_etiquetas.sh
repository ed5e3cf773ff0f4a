#!/usr/bin/env bash
# A stand-in label printer for the demo: listens on 127.0.0.1:PORTA as a network label printer
# does (raw, port 9100 style) and stores every job it receives, byte for byte, as one file in
# PASTA (etiqueta-<instant>.zpl). Stop it with its process id.
#   impressora_etiquetas.sh PORTA PASTA
set -euo pipefail
porta=${1:?uso: impressora_etiquetas.sh PORTA PASTA}
pasta=$(realpath -m "${2:?falta a pasta}")
mkdir -p "$pasta"
export PASTA_ETIQUETAS="$pasta"
exec socat -u "TCP-LISTEN:$porta,bind=127.0.0.1,reuseaddr,fork" \
  SYSTEM:'cat > "$PASTA_ETIQUETAS/etiqueta-$(date +%Y%m%d-%H%M%S-%N).zpl"'

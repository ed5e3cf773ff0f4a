#!/usr/bin/env bash
# Replays a slaughter day (tools/replay) with the stations, readers, spooler and service it starts
# itself, in folders of its own: its build tree (PCR_REPLAY_BUILD, default build-replay/) and its
# cluster (PCR_REPLAY_PG, default that tree's pg-replay/, on PCR_REPLAY_PORTA, default 55439), so
# it never touches the build or the cluster the tests use. The stations run on a private X server
# (Xvfb and openbox) so that F12 is also pressed as a real key; without one (PCR_REPLAY_TELA=0)
# they run offscreen and confirm by the reader's "900000" only. Prints the day's table and ends
# non-zero on any mismatch. Arguments go to pcr-replay, for example the benchmark day of a large
# plant, and a badge-point day kept for a second check:
#   bash scripts/replay.sh --animais 4000 --estacoes 4
#   bash scripts/replay.sh --planta cracha --pasta /tmp/dia --manter
#   bash scripts/replay.sh --verifica /tmp/dia
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${PCR_REPLAY_BUILD:-$raiz/build-replay}
pg=${PCR_REPLAY_PG:-$build/pg-replay}
export PCR_PG_PORTA=${PCR_REPLAY_PORTA:-55439}
export PCR_PG_SOCK=$pg/sock
export PCR_BUILD=$build PCR_FONTE=$raiz TZ=UTC
bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target pcr-replay

pids=()
encerra() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  bash "$raiz/scripts/db.sh" stop "$pg"
}
trap encerra EXIT
bash "$raiz/scripts/db.sh" start "$pg" "$PCR_PG_PORTA"
# the server and other users' processes reach the socket only by its real path
export PCR_PG_SOCK=$(realpath "$pg/sock")

if [ "${PCR_REPLAY_TELA:-1}" != 0 ]; then
  # A free display chosen by the server itself (-displayfd), and a window manager for the
  # stations' windows to be made active.
  tela=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tela" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$tela" ] && break; sleep 0.1; done
  if [ -s "$tela" ]; then
    export DISPLAY=":$(head -n1 "$tela")"
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
  else
    echo "Xvfb não iniciou: as estações rodam sem tela e F12 vai só pelo leitor" >&2
    unset DISPLAY
  fi
  rm -f "$tela"
else
  unset DISPLAY
fi
"$build/tools/replay/pcr-replay" "$@"

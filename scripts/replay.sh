#!/usr/bin/env bash
# Replays a slaughter day (tools/replay) on the private cluster, with the stations, readers,
# spooler and service it starts itself; prints the table of the day and ends non-zero on any
# mismatch. Arguments go to pcr-replay, for example the benchmark day of a large plant:
#   bash scripts/replay.sh --animais 4000 --estacoes 4 --pasta /tmp/dia
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${PCR_BUILD_DIR:-$raiz/build}
export PCR_PG_PORTA=${PCR_PG_PORTA:-55432}
export PCR_BUILD=$build PCR_FONTE=$raiz TZ=UTC
bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target pcr-replay
trap 'bash "$raiz/scripts/db.sh" stop "$build/pg"' EXIT
bash "$raiz/scripts/db.sh" start "$build/pg" "$PCR_PG_PORTA"
export PCR_PG_SOCK=$(realpath "$build/pg/sock")
"$build/tools/replay/pcr-replay" "$@"

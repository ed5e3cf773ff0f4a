#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in database and runs every test.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${PCR_BUILD_DIR:-$raiz/build}
export PCR_PG_PORTA=${PCR_PG_PORTA:-55432}
export PCR_PG_SOCK=$build/pg/sock
# tests and the stand-in server share one clock zone
export TZ=UTC

bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

trap 'bash "$raiz/scripts/db.sh" stop "$build/pg"' EXIT
bash "$raiz/scripts/db.sh" start "$build/pg" "$PCR_PG_PORTA"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"

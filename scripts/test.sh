#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in database and runs every test; then builds
# the tests again with the address and undefined-behaviour sanitizers and runs them once more
# (PCR_SANITIZADORES=0 skips that second pass). Between the two, every test that sends a statement
# runs again through Qt's ODBC driver and the PostgreSQL ODBC driver (PCR_ODBC=0 skips it).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${PCR_BUILD_DIR:-$raiz/build}
export PCR_PG_PORTA=${PCR_PG_PORTA:-55432}
# tests and the stand-in server share one clock zone
export TZ=UTC
sanitiza=${PCR_SANITIZADORES:-1}
san=$build/sanitizadores

bash "$raiz/scripts/deps.sh"
cmake -S "$raiz" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

trap 'bash "$raiz/scripts/db.sh" stop "$build/pg"' EXIT
bash "$raiz/scripts/db.sh" start "$build/pg" "$PCR_PG_PORTA"
# resolved: the server and other users' processes may not follow build/pg in a private folder
export PCR_PG_SOCK=$(realpath "$build/pg/sock")
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
echo "== build and tests: $SECONDS s =="
if [ "${PCR_ODBC:-1}" != 0 ]; then
  # A plant reaches its database through ODBC: the same stand-in, the same login, another driver.
  echo "== the database tests again, through QODBC =="
  PCR_DRIVER=QODBC ctest --output-on-failure -j"$(nproc)" -L database "$@"
  echo "== QODBC pass: $SECONDS s in all =="
fi
[ "$sanitiza" != 0 ] || exit 0

# The second build: every program of ours instrumented, benchmarks left out; unoptimised, which
# keeps the build short and the reports' stacks whole.
echo "== build with the address and undefined-behaviour sanitizers ($san) =="
opcoes="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S "$raiz" -B "$san" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCR_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS="$opcoes" \
  -DCMAKE_EXE_LINKER_FLAGS="$opcoes" -DCMAKE_SHARED_LINKER_FLAGS="$opcoes" \
  -DCMAKE_MODULE_LINKER_FLAGS="$opcoes" >/dev/null
cmake --build "$san" -j"$(nproc)"

# The first report ends the program that made it, so the test fails. Suppressions name only
# system and Qt libraries (see the files); a report in our code is never suppressed.
supressoes=$raiz/scripts/sanitizadores
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0:strict_init_order=1"
# The paths are quoted for the sanitizers' option parser: a clone may sit in a folder with spaces.
export LSAN_OPTIONS="suppressions=\"$supressoes/lsan.supp\":print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:suppressions=\"$supressoes/ubsan.supp\""
echo "== the tests again, under the sanitizers =="
cd "$san"
# The scripts' own test runs no program of ours: once is enough.
ctest --output-on-failure -j"$(nproc)" -E '^tst_primeira_execucao$' "$@"
echo "== sanitizers' build and tests: $SECONDS s in all =="

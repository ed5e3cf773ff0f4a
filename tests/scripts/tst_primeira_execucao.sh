#!/usr/bin/env bash
# A newcomer's first run: the README's database set-up from a clone in a private folder, called by
# the scripts' own path from another working folder, as root (the server then runs as postgres,
# which cannot enter the folder) and as an ordinary user.
#   tst_primeira_execucao.sh FONTE
set -euo pipefail
fonte=$(realpath "${1:?falta a pasta do projeto}")
pastas=()
limpa() {
  local p dados
  for p in "${pastas[@]}"; do
    dados=$(realpath -m "$p/clone/build/pg")
    if [ -f "$dados/data/postmaster.pid" ]; then
      local dono; dono=$(stat -c %U "$dados/data")
      if [ "$dono" = "$(id -un)" ]; then set --; else set -- runuser -u "$dono" --; fi
      "$@" /usr/lib/postgresql/15/bin/pg_ctl -D "$dados/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dados" "$p"
  done
}
trap limpa EXIT

porta_livre() {
  local p
  while :; do
    p=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
}

# prova USUARIO: clone in a folder only USUARIO may enter, start, query, stop.
prova() {
  local usuario=$1 pasta porta clone resposta
  pasta=$(mktemp -d)
  pastas+=("$pasta")
  clone=$pasta/clone
  mkdir -p "$clone"
  cp -r "$fonte/scripts" "$fonte/db" "$clone/"
  chmod 700 "$pasta"
  [ "$usuario" = "$(id -un)" ] || chown -R "$usuario" "$pasta"
  roda() { if [ "$usuario" = "$(id -un)" ]; then "$@"; else runuser -u "$usuario" -- "$@"; fi; }
  porta=$(porta_livre)
  (cd / && roda bash "$clone/scripts/db.sh" start "$clone/build/pg" "$porta") \
    || { echo "FALHOU ($usuario): db.sh start"; exit 1; }
  resposta=$(cd / && roda psql -X -At -h "$clone/build/pg/sock" -p "$porta" -U postgres -d pcr_modelo \
               -c "SELECT count(*) FROM vorta.config_vorta")
  [ "$resposta" = 1 ] || { echo "FALHOU ($usuario): resposta '$resposta'"; exit 1; }
  (cd / && roda bash "$clone/scripts/db.sh" stop "$clone/build/pg")
  echo "ok ($usuario)"
}

prova "$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  prova nobody
fi

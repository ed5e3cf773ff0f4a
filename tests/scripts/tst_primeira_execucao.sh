#!/usr/bin/env bash
# A newcomer's first run: the README's database set-up from a clone in a private folder, called by
# the scripts' own path from another working folder, as root (the server then runs as postgres,
# which cannot enter the folder) and as an ordinary user. As root, then, the README's test command
# from a whole clone in a private folder: every other test once more (the normal pass; the
# compiler cache makes its build short), so that no fixture hands the server, or the spooler's
# backends, a path through the private folder.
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

# suite: the whole clone (the working tree as it stands, no build), scripts/test.sh from elsewhere.
suite() {
  local pasta clone
  pasta=$(mktemp -d)
  pastas+=("$pasta")
  clone=$pasta/clone
  mkdir -p "$clone"
  if arquivos=$(git -C "$fonte" ls-files -co --exclude-standard 2>/dev/null) && [ -n "$arquivos" ]; then
    (cd "$fonte" && printf '%s\n' "$arquivos" | while read -r f; do [ -e "$f" ] && printf '%s\n' "$f"; done \
       | tar -cf - -T -) | tar -C "$clone" -xf -
  else
    tar -C "$fonte" --exclude=./build --exclude=./.git -cf - . | tar -C "$clone" -xf -
  fi
  # the outer run's cluster, build and spooler are not this one's; the outer run has the ODBC pass
  (cd / && env -u PCR_BUILD_DIR -u PCR_PG_SOCK -u PCR_BUILD -u PCR_FONTE -u CUPS_SERVER \
     PCR_PG_PORTA="$(porta_livre)" PCR_SANITIZADORES=0 PCR_ODBC=0 \
     bash "$clone/scripts/test.sh" -E '^tst_primeira_execucao$') \
    || { echo "FALHOU: scripts/test.sh num clone em pasta privada"; exit 1; }
  echo "ok (testes num clone em pasta privada)"
}

prova "$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  prova nobody
  suite
fi

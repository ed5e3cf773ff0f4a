#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the stand-ins and the tests use, when missing.
set -euo pipefail
pacotes=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev libqt6sql6-psql
         postgresql-15 postgresql-15-orafce postgresql-contrib libcups2-dev cups cups-client
         libcpp-httplib-dev libssl-dev libpq-dev nlohmann-json3-dev fonts-dejavu-core ccache
         openssl libzint-dev zlib1g-dev libzbar-dev zbar-tools libdmtx-dev libzxing-dev
         xvfb openbox xdotool libxtst-dev x11-utils libqt6sql6-odbc unixodbc-dev odbc-postgresql)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
if ((${#faltam[@]})); then
  echo "instalando: ${faltam[*]}"
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
    --no-install-recommends "${faltam[@]}"
fi

#!/usr/bin/env bash
# Set-up and start on a Debian 12 machine: installs what is needed, builds,
# installs the programs, prepares the archive folder and the settings file,
# and starts the menu in the Italian locale.
#   PROGRAMMI  program folder   (default ~/Modello770/programmi)
#   ARCHIVI    archive folder   (default ~/Modello770/archivi)
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
PROGRAMMI=${PROGRAMMI:-$HOME/Modello770/programmi}
ARCHIVI=${ARCHIVI:-$HOME/Modello770/archivi}

tools/deps.sh
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build" --parallel
cmake --install "$ROOT/build" --prefix "$PROGRAMMI" >/dev/null

mkdir -p "$ARCHIVI"
# The template is ours and may be renewed; the archive is the office's and
# is never touched here (the programs make it from the template when missing).
cp "$PROGRAMMI/SKVBLANK.MDB" "$ARCHIVI/SKVBLANK.MDB"

SETTINGS=${KV770_SETTINGS:-${XDG_CONFIG_HOME:-$HOME/.config}/TREVALON/LUMPAGHE.ini}
if [ ! -f "$SETTINGS" ]; then
  mkdir -p "$(dirname "$SETTINGS")"
  printf '[SOFTWARE\\TREVALON\\LUMPAGHE]\nPERCORSOARCHIVI=%s\nPERCORSOPROGRAMMI=%s\n' "$ARCHIVI" "$PROGRAMMI" > "$SETTINGS"
  echo "Impostazioni scritte in $SETTINGS"
fi

export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
exec "$PROGRAMMI/KVPORTA"

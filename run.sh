#!/usr/bin/env bash
# Set-up and start on a Debian 12 machine: installs what is needed, builds,
# installs the programs, prepares the archive folder and the settings file,
# and starts the menu in the Italian locale.
#   PROGRAMMI  program folder   (default ~/Modello770/programmi)
#   ARCHIVI    archive folder   (default ~/Modello770/archivi)
# A folder given is written into the settings file, also when the file
# exists; a folder not given is the one the settings file names. A folder
# given relative is taken from the folder run.sh is started from.
set -euo pipefail
# A folder given relative (ARCHIVI=archivi2) is the one under the folder
# run.sh is started from: made absolute before the settings file keeps it,
# as the programs start from elsewhere.
for var in PROGRAMMI ARCHIVI; do
  if [ -n "${!var:-}" ] && [ "${!var#/}" = "${!var}" ]; then
    printf -v "$var" '%s' "$(realpath -ms -- "$PWD/${!var}")"
    export "${var?}"
  fi
done
cd "$(dirname "$0")"
ROOT=$(pwd)

tools/deps.sh
{ read -r PROGRAMMI; read -r ARCHIVI; } < <(tools/impostazioni.sh)
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
# Only what the user runs: the programs, the template archive, the page
# images and the help page (./test.sh builds the tests and benchmarks).
cmake --build "$ROOT/build" --parallel --target suite
cmake --install "$ROOT/build" --prefix "$PROGRAMMI" >/dev/null

mkdir -p "$ARCHIVI"
# The template is ours and may be renewed; the archive is the office's and
# is never touched here (the programs make it from the template when missing).
cp "$PROGRAMMI/SKVBLANK.MDB" "$ARCHIVI/SKVBLANK.MDB"
# The settings change only once the programs stand in their folder.
tools/impostazioni.sh scrivi >/dev/null

export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
exec "$PROGRAMMI/KVPORTA"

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

# A step that fails says in Italian which it was and what to do, exit 1.
fallito() { # step, what to do
  printf 'run.sh: passo non riuscito: %s\n%s\n' "$1" "$2" >&2
  exit 1
}

# Checked before any work: the suite's windows need the desktop (over ssh
# or before the desktop starts there is none), and the build is written
# beside the sources.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  fallito "controllo del desktop: nessuno schermo grafico disponibile." \
    "Il programma 770 si usa dal desktop: accedere al computer con il desktop grafico (non da ssh), aprire un terminale e da li' lanciare $ROOT/run.sh."
fi
if [ ! -w "$ROOT" ] || { [ -e "$ROOT/build" ] && [ ! -w "$ROOT/build" ]; }; then
  fallito "controllo della cartella $ROOT: la cartella non e' scrivibile da questo utente." \
    "La compilazione scrive accanto ai sorgenti: copiarli in una cartella propria, ad esempio con: git clone $ROOT ~/Modello770/sorgenti (o cp -r $ROOT ~/Modello770/sorgenti), poi lanciare ~/Modello770/sorgenti/run.sh."
fi

tools/deps.sh ||
  fallito "installazione dei pacchetti Debian." \
    "Controllare la connessione alla rete e il permesso di usare sudo, poi rilanciare ./run.sh."
{ read -r PROGRAMMI && read -r ARCHIVI; } < <(tools/impostazioni.sh) ||
  fallito "lettura del file delle impostazioni." \
    "Controllare che il file ${KV770_SETTINGS:-~/.config/TREVALON/LUMPAGHE.ini} sia leggibile, poi rilanciare ./run.sh."
# clang, as the tests' builds (test.sh): the suite that runs is the one
# they test.
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release ||
  fallito "configurazione della compilazione (cmake)." \
    "Leggere l'errore qui sopra; se la cartella $ROOT/build e' rimasta da un'altra versione, cancellarla e rilanciare ./run.sh."
# Only what the user runs: the programs, the template archive, the page
# images and the help page (./test.sh builds the tests and benchmarks).
cmake --build "$ROOT/build" --parallel --target suite ||
  fallito "compilazione dei programmi." \
    "Leggere l'errore qui sopra; controllare lo spazio libero sul disco, poi rilanciare ./run.sh."
cmake --install "$ROOT/build" --prefix "$PROGRAMMI" >/dev/null ||
  fallito "installazione dei programmi nella cartella $PROGRAMMI." \
    "Controllare che la cartella sia scrivibile da questo utente, oppure indicarne un'altra: PROGRAMMI=/percorso/cartella ./run.sh"

tools/archivi.sh "$PROGRAMMI" "$ARCHIVI" || exit 1
# The settings change only once the programs stand in their folder.
tools/impostazioni.sh scrivi >/dev/null ||
  fallito "scrittura del file delle impostazioni." \
    "Controllare che la cartella del file delle impostazioni sia scrivibile da questo utente, poi rilanciare ./run.sh."

export LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8
exec "$PROGRAMMI/KVPORTA"

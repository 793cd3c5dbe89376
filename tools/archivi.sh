#!/usr/bin/env bash
# The archive folder step of run.sh: makes the folder and puts the suite's
# empty template archive in it. The template is replaced only when it
# differs, through a temporary file synced and then renamed, so another
# workstation making its first archive from the template at that moment
# copies the old template or the new one, never half of one. The archive
# itself is the office's and is never touched here.
#   tools/archivi.sh PROGRAM_FOLDER ARCHIVE_FOLDER
# Any failure says in Italian which step failed and what to do, exit 1.
set -uo pipefail
programmi=$1
archivi=$2
modello=SKVBLANK.MDB

fallito() { # what failed, what to do
  printf 'run.sh: %s\n%s\n' "$1" "$2" >&2
  exit 1
}
cosa_fare="Controllare che la cartella esista e sia scrivibile da questo utente (permessi, disco pieno o in sola lettura),
oppure indicare un'altra cartella degli archivi: ARCHIVI=/percorso/cartella ./run.sh"

[ -r "$programmi/$modello" ] ||
  fallito "manca il modello di archivio $programmi/$modello." \
    "Rilanciare ./run.sh perche' compili e installi di nuovo i programmi."
mkdir -p -- "$archivi" 2>/dev/null ||
  fallito "impossibile creare la cartella degli archivi $archivi." "$cosa_fare"
if cmp -s -- "$programmi/$modello" "$archivi/$modello"; then
  exit 0
fi
temporaneo=$archivi/.$modello.$$.tmp
trap 'rm -f -- "$temporaneo"' EXIT
cp -- "$programmi/$modello" "$temporaneo" 2>/dev/null && sync -- "$temporaneo" 2>/dev/null ||
  fallito "impossibile copiare il modello $modello nella cartella degli archivi $archivi." "$cosa_fare"
mv -f -- "$temporaneo" "$archivi/$modello" 2>/dev/null ||
  fallito "impossibile sostituire il modello $archivi/$modello." "$cosa_fare"
sync -- "$archivi" 2>/dev/null || true

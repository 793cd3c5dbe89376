#!/usr/bin/env bash
# The settings step of run.sh on a scratch home: the first run writes the
# file, a run with other folders rewrites their keys and keeps every other
# line, a run without them changes nothing and uses the file's folders.
set -uo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/impostazioni.sh
casa=$(mktemp -d)
trap 'rm -rf "$casa"' EXIT
export HOME=$casa
unset XDG_CONFIG_HOME KV770_SETTINGS PROGRAMMI ARCHIVI
file=$casa/.config/TREVALON/LUMPAGHE.ini
falliti=0 passati=0

verifica() { # description, expected, actual
  if [ "$2" == "$3" ]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    printf 'FALLITO: %s\n  atteso:  %q\n  ottenuto: %q\n' "$1" "$2" "$3"
  fi
}

# Only telling the folders writes nothing.
uscita=$("$script" 2>/dev/null)
verifica "no file before the first run" "no" "$([ -e "$file" ] && echo yes || echo no)"
verifica "default folders" "$casa/Modello770/programmi
$casa/Modello770/archivi" "$uscita"

# First run: the file with the default folders.
messaggio=$("$script" scrivi 2>&1 >/dev/null)
verifica "first run writes the file" '[SOFTWARE\TREVALON\LUMPAGHE]
PERCORSOARCHIVI='"$casa"'/Modello770/archivi
PERCORSOPROGRAMMI='"$casa"'/Modello770/programmi' "$(cat "$file")"
verifica "first run says so" "Impostazioni scritte in $file" "$messaggio"

# The office's own lines, a key in other case and another section.
cat > "$file" <<'EOF'
[ALTRO]
PERCORSOARCHIVI=/non/toccare
[software\trevalon\lumpaghe]
FLOPPY=/media/floppy
percorsoarchivi=/vecchio/archivi
PERCORSOPROGRAMMI=/vecchio/programmi
STAMPANTE=Prova770
EOF
prima=$(cat "$file")

# A run without folders leaves the file alone and uses its folders.
messaggio=$("$script" scrivi 2>&1 >/dev/null)
verifica "no folders: file unchanged" "$prima" "$(cat "$file")"
verifica "no folders: nothing said" "" "$messaggio"
verifica "no folders: the file's folders" "/vecchio/programmi
/vecchio/archivi" "$("$script" 2>/dev/null)"

# Both folders given, one with blanks and characters awk or sed would read.
nuovo='/tmp/nuovi archivi & c\d'
messaggio=$(PROGRAMMI=/nuovo/programmi ARCHIVI=$nuovo "$script" scrivi 2>&1 >/dev/null)
verifica "both folders rewritten, every other line kept" '[ALTRO]
PERCORSOARCHIVI=/non/toccare
[software\trevalon\lumpaghe]
FLOPPY=/media/floppy
PERCORSOARCHIVI='"$nuovo"'
PERCORSOPROGRAMMI=/nuovo/programmi
STAMPANTE=Prova770' "$(cat "$file")"
verifica "both folders: message names file and keys" \
  "Impostazioni aggiornate in $file: PERCORSOARCHIVI PERCORSOPROGRAMMI" "$messaggio"
verifica "both folders: printed" "/nuovo/programmi
$nuovo" "$(PROGRAMMI=/nuovo/programmi ARCHIVI=$nuovo "$script" 2>/dev/null)"

# Telling the folders with new ones given still writes nothing.
dopo=$(cat "$file")
PROGRAMMI=/altro "$script" >/dev/null 2>&1
verifica "telling only: file unchanged" "$dopo" "$(cat "$file")"

# One folder given: only its key changes, the other comes from the file.
messaggio=$(PROGRAMMI=/terzo "$script" scrivi 2>&1 >/dev/null)
verifica "one folder: message names its key only" "Impostazioni aggiornate in $file: PERCORSOPROGRAMMI" "$messaggio"
verifica "one folder: the other key kept" "PERCORSOARCHIVI=$nuovo" "$(grep -F "PERCORSOARCHIVI=$nuovo" "$file")"
verifica "one folder: printed" "/terzo
$nuovo" "$(PROGRAMMI=/terzo "$script" 2>/dev/null)"

# A folder equal to the file's changes nothing and says nothing.
messaggio=$(PROGRAMMI=/terzo "$script" scrivi 2>&1 >/dev/null)
verifica "same folder: nothing said" "" "$messaggio"

# A section without the keys gets them under its header.
printf '[SOFTWARE\\TREVALON\\LUMPAGHE]\nFLOPPY=/f\n[ALTRO]\nX=1\n' > "$file"
PROGRAMMI=/p ARCHIVI=/a "$script" scrivi >/dev/null 2>&1
verifica "missing keys added in the section" '[SOFTWARE\TREVALON\LUMPAGHE]
FLOPPY=/f
PERCORSOARCHIVI=/a
PERCORSOPROGRAMMI=/p
[ALTRO]
X=1' "$(cat "$file")"

# Folders given relative are those under the current folder, written whole:
# the programs start from another folder.
lavoro=$casa/lavoro
mkdir -p "$lavoro/sotto"
uscita=$(cd "$lavoro/sotto" && PROGRAMMI=../prog2 ARCHIVI='archivi 2/./x' "$script" scrivi 2>/dev/null)
verifica "relative folders: printed absolute" "$lavoro/prog2
$lavoro/sotto/archivi 2/x" "$uscita"
verifica "relative folders: written absolute" "PERCORSOARCHIVI=$lavoro/sotto/archivi 2/x" \
  "$(grep -F "PERCORSOARCHIVI=" "$file")"
verifica "relative folders: programs written absolute" "PERCORSOPROGRAMMI=$lavoro/prog2" \
  "$(grep -F "PERCORSOPROGRAMMI=" "$file")"
rm -f "$file"
(cd "$lavoro" && ARCHIVI=archivi2 "$script" scrivi >/dev/null 2>&1)
verifica "relative folder on the first run" "PERCORSOARCHIVI=$lavoro/archivi2" "$(grep -F "PERCORSOARCHIVI=" "$file")"

echo "$passati passed, $falliti failed"
[ "$falliti" -eq 0 ]

#!/usr/bin/env bash
# The settings step of run.sh: which program and archive folders the suite
# uses, kept in the settings file the programs read.
#   PROGRAMMI, ARCHIVI  folders the user chose (each may be unset)
#   KV770_SETTINGS      the settings file (default as the programs find it)
# First run: the file is written with the chosen folders, or the defaults
# under ~/Modello770. Later runs: a chosen folder replaces its key in the
# file, every other line is kept; with no folder chosen the file is left as
# it is and its folders are used. Prints the two folders, programs first, one
# a line, on standard output; what it did goes to standard error.
#   impostazioni.sh          only tells the folders, writes nothing
#   impostazioni.sh scrivi   also writes them (once the programs are installed)
set -euo pipefail
SCRIVI=0
# A folder given relative is made absolute from the current folder: the
# settings file must name the same folder wherever a program starts.
for var in PROGRAMMI ARCHIVI; do
  if [ -n "${!var:-}" ] && [ "${!var#/}" = "${!var}" ]; then
    printf -v "$var" '%s' "$(realpath -ms -- "$PWD/${!var}")"
  fi
done
[ "${1:-}" = scrivi ] && SCRIVI=1

SETTINGS=${KV770_SETTINGS:-${XDG_CONFIG_HOME:-$HOME/.config}/TREVALON/LUMPAGHE.ini}
SEZIONE='SOFTWARE\TREVALON\LUMPAGHE'

# The value of a key in the suite's section (section and key in any case, as
# the programs read them), or nothing.
leggi() {
  CHIAVE=$1 SEZIONE=$SEZIONE awk '
    BEGIN { sez = toupper(ENVIRON["SEZIONE"]); chiave = toupper(ENVIRON["CHIAVE"]) }
    { sub(/\r$/, "") }
    /^[ \t]*\[.*\][ \t]*$/ {
      s = $0; gsub(/^[ \t]*\[[ \t]*|[ \t]*\][ \t]*$/, "", s); dentro = (toupper(s) == sez); next
    }
    dentro && index($0, "=") > 1 {
      k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
      if (toupper(k) == chiave) { print substr($0, index($0, "=") + 1); exit }
    }' "$SETTINGS"
}

# Sets a key of the suite's section, keeping every other line: the key's
# line is replaced where it stands, else added under the section's header,
# else the section is added at the end. The file is replaced whole.
scrivi() {
  local nuovo="$SETTINGS.$$.tmp"
  CHIAVE=$1 VALORE=$2 SEZIONE=$SEZIONE awk '
    BEGIN { sez = toupper(ENVIRON["SEZIONE"]); chiave = toupper(ENVIRON["CHIAVE"]); riga = ENVIRON["CHIAVE"] "=" ENVIRON["VALORE"] }
    {
      testo = $0; sub(/\r$/, "", testo)
      if (testo ~ /^[ \t]*\[.*\][ \t]*$/) {
        if (dentro && !fatto) { print riga; fatto = 1 }
        s = testo; gsub(/^[ \t]*\[[ \t]*|[ \t]*\][ \t]*$/, "", s); dentro = (toupper(s) == sez)
        print; next
      }
      if (dentro && index(testo, "=") > 1) {
        k = substr(testo, 1, index(testo, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
        if (toupper(k) == chiave) { if (!fatto) print riga; fatto = 1; next }
      }
      print
    }
    END {
      if (!fatto) { if (!dentro) print "[" ENVIRON["SEZIONE"] "]"; print riga }
    }' "$SETTINGS" > "$nuovo"
  mv "$nuovo" "$SETTINGS"
}

if [ ! -f "$SETTINGS" ]; then
  PROGRAMMI=${PROGRAMMI:-$HOME/Modello770/programmi}
  ARCHIVI=${ARCHIVI:-$HOME/Modello770/archivi}
  if [ $SCRIVI = 1 ]; then
    mkdir -p "$(dirname "$SETTINGS")"
    printf '[%s]\nPERCORSOARCHIVI=%s\nPERCORSOPROGRAMMI=%s\n' "$SEZIONE" "$ARCHIVI" "$PROGRAMMI" > "$SETTINGS"
    echo "Impostazioni scritte in $SETTINGS" >&2
  fi
else
  if [ $SCRIVI = 1 ]; then
    cambiate=()
    if [ -n "${ARCHIVI:-}" ] && [ "$(leggi PERCORSOARCHIVI)" != "$ARCHIVI" ]; then
      scrivi PERCORSOARCHIVI "$ARCHIVI"
      cambiate+=(PERCORSOARCHIVI)
    fi
    if [ -n "${PROGRAMMI:-}" ] && [ "$(leggi PERCORSOPROGRAMMI)" != "$PROGRAMMI" ]; then
      scrivi PERCORSOPROGRAMMI "$PROGRAMMI"
      cambiate+=(PERCORSOPROGRAMMI)
    fi
    if [ ${#cambiate[@]} -gt 0 ]; then
      echo "Impostazioni aggiornate in $SETTINGS: ${cambiate[*]}" >&2
    fi
  fi
  # A folder not chosen now is the one the file names, so that the programs
  # are installed where the menu will look for them.
  PROGRAMMI=${PROGRAMMI:-$(leggi PERCORSOPROGRAMMI)}
  ARCHIVI=${ARCHIVI:-$(leggi PERCORSOARCHIVI)}
  PROGRAMMI=${PROGRAMMI:-$HOME/Modello770/programmi}
  ARCHIVI=${ARCHIVI:-$HOME/Modello770/archivi}
fi
printf '%s\n%s\n' "$PROGRAMMI" "$ARCHIVI"

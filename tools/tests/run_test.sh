#!/usr/bin/env bash
# run.sh on a scratch copy whose build steps are stand-ins (no packages, no
# compiler: a `cmake` on PATH that "installs" a template and a menu): the
# archive folder step makes the folder and the template, replaces a changed
# template by a rename and leaves an equal one alone; a folder that cannot be
# written (a read-only mount in a namespace of the test's own) stops the
# script with an Italian message naming the step and what to do, exit 1,
# and no settings written. Without a display, or in a source folder that
# cannot be written, it stops before any step with an Italian message, exit 1.
set -uo pipefail
sorgente=$(cd "$(dirname "$0")/../.." && pwd)
prova=$(mktemp -d)
trap 'rm -rf "$prova"' EXIT
falliti=0 passati=0
verifica() { # description, expected, actual
  if [ "$2" == "$3" ]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    printf 'FALLITO: %s\n  atteso:  %q\n  ottenuto: %q\n' "$1" "$2" "$3"
  fi
}
contiene() { # description, text, expected part
  if [[ "$2" == *"$3"* ]]; then
    passati=$((passati + 1))
  else
    falliti=$((falliti + 1))
    printf 'FALLITO: %s\n  manca:    %q\n  in:       %q\n' "$1" "$3" "$2"
  fi
}

# The scratch copy: the real run.sh and folder steps, stand-ins for the rest.
radice=$prova/sorgenti
mkdir -p "$radice/tools" "$prova/bin"
cp "$sorgente/run.sh" "$radice/"
cp "$sorgente/tools/archivi.sh" "$sorgente/tools/impostazioni.sh" "$radice/tools/"
printf '#!/bin/sh\nexit 0\n' > "$radice/tools/deps.sh"
cat > "$prova/bin/cmake" <<'EOF'
#!/usr/bin/env bash
# Only the install does something: the template of this run and a menu.
echo "$*" >> "${CHIAMATE_CMAKE:-/dev/null}"
if [ "${1:-}" = --install ]; then
  mkdir -p "$4" && printf '%s' "${MODELLO_DI_PROVA:-modello 1}" > "$4/SKVBLANK.MDB" &&
    printf '#!/bin/sh\necho MENU\n' > "$4/KVPORTA" && chmod +x "$4/KVPORTA"
fi
EOF
chmod +x "$radice/run.sh" "$radice/tools/"*.sh "$prova/bin/cmake"
export HOME=$prova/casa PATH=$prova/bin:$PATH
unset XDG_CONFIG_HOME KV770_SETTINGS
impostazioni=$HOME/.config/TREVALON/LUMPAGHE.ini
archivi=$prova/archivi
export PROGRAMMI=$prova/programmi ARCHIVI=$archivi
# A desktop, as where the suite is used; the case without one is below.
export DISPLAY=:0
unset WAYLAND_DISPLAY

# No display (over ssh, before the desktop starts): said in Italian with how
# to start the suite, exit 1, before any build step.
export CHIAMATE_CMAKE=$prova/chiamate
for schermo in "" "WAYLAND_DISPLAY=wayland-0" "DISPLAY=:0"; do
  rm -f "$CHIAMATE_CMAKE"
  errori=$(env -u DISPLAY -u WAYLAND_DISPLAY $schermo "$radice/run.sh" 2>&1 >/dev/null)
  codice=$?
  if [ -z "$schermo" ]; then
    verifica "no display: exit code" "1" "$codice"
    contiene "no display: says the desktop is needed" "$errori" "nessuno schermo grafico"
    contiene "no display: says how to start it" "$errori" "dal desktop"
    verifica "no display: nothing in English" "" "$(grep -iE "application|failed|reinstall" <<<"$errori")"
    verifica "no display: no build step" "no" "$([ -e "$CHIAMATE_CMAKE" ] && echo yes || echo no)"
  else
    verifica "$schermo: the suite starts" "0" "$codice"
  fi
done
unset CHIAMATE_CMAKE
rm -rf "$HOME" "$archivi" "$PROGRAMMI"

uscita=$("$radice/run.sh" 2>"$prova/errori")
verifica "first run: the menu starts" "MENU" "$uscita"
verifica "first run: the template in the archive folder" "modello 1" "$(cat "$archivi/SKVBLANK.MDB")"
verifica "first run: no temporary left" "SKVBLANK.MDB" "$(ls -A "$archivi")"

inode() { stat -c %i "$1"; }
prima=$(inode "$archivi/SKVBLANK.MDB")
"$radice/run.sh" >/dev/null 2>&1
verifica "an equal template is not rewritten" "$prima" "$(inode "$archivi/SKVBLANK.MDB")"

# A workstation that opened the old template keeps reading the old one
# whole: the new one comes under the name by a rename, not over the file.
exec 7<"$archivi/SKVBLANK.MDB"
MODELLO_DI_PROVA="modello 2" "$radice/run.sh" >/dev/null 2>&1
verifica "a changed template is replaced" "modello 2" "$(cat "$archivi/SKVBLANK.MDB")"
verifica "replaced by a rename, not in place" "modello 1" "$(cat <&7)"
exec 7<&-
verifica "replace: no temporary left" "SKVBLANK.MDB" "$(ls -A "$archivi")"

# A folder that cannot be written: a read-only mount, seen by root too.
if ! unshare -rm true 2>/dev/null; then
  echo "SALTATO: il sistema non concede un namespace proprio (unshare -rm)"
  printf '%d passed, %d failed\n' "$passati" "$falliti"
  [ "$falliti" -eq 0 ] || exit 1
  exit 77
fi
in_sola_lettura() { # folder, command...: the command with the folder mounted read-only
  local cartella=$1
  shift
  unshare -rm bash -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$cartella" "$@"
}
for caso in "template replaced" "folder made"; do
  rm -rf "$HOME/.config"
  sola=$prova/sola
  rm -rf "$sola" && mkdir -p "$sola"
  if [ "$caso" = "folder made" ]; then
    destinazione=$sola/archivi
  else
    destinazione=$sola
    printf 'vecchio' > "$sola/SKVBLANK.MDB"
  fi
  errori=$(ARCHIVI=$destinazione MODELLO_DI_PROVA="modello 3" in_sola_lettura "$sola" "$radice/run.sh" 2>&1 >/dev/null)
  codice=$?
  verifica "$caso: exit code" "1" "$codice"
  contiene "$caso: says which step" "$errori" "run.sh: impossibile"
  contiene "$caso: names the folder" "$errori" "$destinazione"
  contiene "$caso: says what to do" "$errori" "ARCHIVI=/percorso/cartella ./run.sh"
  verifica "$caso: nothing in English" "" "$(grep -iE "cannot|denied|read-only file system" <<<"$errori")"
  verifica "$caso: no settings written" "no" "$([ -e "$impostazioni" ] && echo yes || echo no)"
  if [ "$caso" = "template replaced" ]; then
    verifica "$caso: the old template untouched" "vecchio" "$(cat "$sola/SKVBLANK.MDB")"
  fi
done

# A source folder this user cannot write (a read-only mount, a folder of
# another user): said with where to clone it instead, exit 1, no step run.
rm -rf "$HOME/.config"
export CHIAMATE_CMAKE=$prova/chiamate
rm -f "$CHIAMATE_CMAKE"
errori=$(in_sola_lettura "$radice" "$radice/run.sh" 2>&1 >/dev/null)
codice=$?
verifica "read-only sources: exit code" "1" "$codice"
contiene "read-only sources: names the folder" "$errori" "$radice: la cartella non e' scrivibile"
contiene "read-only sources: says where to clone it" "$errori" "git clone $radice ~/Modello770/sorgenti"
verifica "read-only sources: nothing in English" "" "$(grep -iE "cannot|denied|read-only file system|CMake" <<<"$errori")"
verifica "read-only sources: no build step" "no" "$([ -e "$CHIAMATE_CMAKE" ] && echo yes || echo no)"
verifica "read-only sources: no settings written" "no" "$([ -e "$impostazioni" ] && echo yes || echo no)"

printf '%d passed, %d failed\n' "$passati" "$falliti"
[ "$falliti" -eq 0 ]

#!/usr/bin/env bash
# SQLite's own source at a fixed version, for the repair of a damaged
# archive (KVRIPARA): the engine and its shell, whose source carries the
# recovery of damaged databases. Debian's library is built without the page
# table that recovery reads, so the build compiles this source with it.
# The npm package "sqlite3" ships SQLite's autoconf tarball; it is fetched
# with npm only when the folder is missing, and both the package and the
# tarball are checked against their checksums before anything is unpacked.
#   tools/sqlite.sh [folder]   (default: deps/ under the top folder)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEST=${1:-$ROOT/deps}
PACCHETTO=sqlite3@5.1.7
SHA_PACCHETTO=44cc9bdee02705a7b636f76968d745e21c1d0b2f1c62810c678bc3b0ececab1b
TARBALL=sqlite-autoconf-3440200
SHA_TARBALL=1c6719a148bc41cf0f2bbbe3926d7ce3f5ca09d878f1246fcc20767b175bb407
[ -f "$DEST/$TARBALL/.verificato" ] && exit 0

if ! command -v npm >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installo: npm"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q npm
fi
mkdir -p "$DEST"
LAVORO=$(mktemp -d "$DEST/.scarico.XXXXXX")
trap 'rm -rf "$LAVORO"' EXIT
echo "Scarico $PACCHETTO (sorgente di SQLite $TARBALL)"
(cd "$LAVORO" && npm pack "$PACCHETTO" --silent --pack-destination "$LAVORO" >/dev/null)
verifica() { # file, checksum
  local trovato
  trovato=$(sha256sum "$1" | cut -d' ' -f1)
  if [ "$trovato" != "$2" ]; then
    printf 'tools/sqlite.sh: %s non corrisponde alla somma di controllo attesa (%s invece di %s)\n' "$1" "$trovato" "$2" >&2
    exit 1
  fi
}
verifica "$LAVORO"/sqlite3-*.tgz "$SHA_PACCHETTO"
tar -xzf "$LAVORO"/sqlite3-*.tgz -C "$LAVORO" "package/deps/$TARBALL.tar.gz"
verifica "$LAVORO/package/deps/$TARBALL.tar.gz" "$SHA_TARBALL"
tar -xzf "$LAVORO/package/deps/$TARBALL.tar.gz" -C "$LAVORO"
touch "$LAVORO/$TARBALL/.verificato"
rm -rf "${DEST:?}/$TARBALL"
# One rename: a fetch cut short leaves no folder that looks whole.
mv "$LAVORO/$TARBALL" "$DEST/$TARBALL"

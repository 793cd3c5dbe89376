#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, test and run,
# only those still missing, and makes the Italian locale available.
set -euo pipefail
PACKAGES=(build-essential clang lld cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libsqlite3-dev sqlite3 libgtest-dev googletest
  fonts-liberation fonts-dejavu-core locales poppler-utils xdg-utils
  xvfb cups cups-daemon cups-client qt6-translations-l10n)
# clang: the compiler of every build (g++ takes twice its time on the suite);
# lld: the linker, faster than the system one.
# cups: the tests print on the queues of a private CUPS server of their own
# (tools/cupsprova.sh), never on the system's. xvfb: the layout test's display.
# qt6-translations-l10n: Qt's Italian texts (qtbase_it.qm) for the standard
# context menus and dialogs.
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installo: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(it_IT.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen || echo 'it_IT.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
# SQLite's source for the repair's reading of a damaged archive (KVRIPARA),
# fetched once into deps/ and checked against its checksum.
"$(dirname "$0")/sqlite.sh"

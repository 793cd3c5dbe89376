#!/usr/bin/env bash
# Runs the layout test of every window (layout_tests of the build folder
# given, build-test by default) on an Xvfb display of its own, in the
# suite's fonts, and stops the display afterwards. Fails when the fonts are
# missing: the test would measure whatever the machine substitutes.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-test}
for carattere in "Liberation Sans" "Liberation Mono"; do
  if ! fc-list : family | grep -qx "$carattere"; then
    echo "Manca il carattere $carattere: tools/deps.sh installa fonts-liberation" >&2
    exit 1
  fi
done
command -v Xvfb >/dev/null || { echo "Manca Xvfb: tools/deps.sh installa xvfb" >&2; exit 1; }
tmp=$(mktemp -d)
# Xvfb picks a free display and writes its number: several runs at once
# never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb non si avvia" >&2; exit 1; }
DISPLAY=":$(head -n1 "$tmp/display")" QT_QPA_PLATFORM=xcb LANG=it_IT.UTF-8 "$dir/layout/layout_tests"

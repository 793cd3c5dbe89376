#!/usr/bin/env bash
# A private CUPS server for the tests:  cupsprova.sh start|stop <folder>
#
# Its configuration, spool, logs and socket all live in <folder> (under the
# build tree); the tests reach it through CUPS_SERVER=<folder>/cups.sock.
# The system's CUPS, its queues and its files are never touched. Two queues,
# "Prova770" (the default) and "Seconda770", hand each job whole to the
# tests' own backend, which writes it as a file into <folder>/lavori/<queue>/
# ("lavoro-000001.pdf", ...), where the tests read it.
#
# Without cupsd the start prints why the CUPS tests will skip and succeeds,
# unless KV770_CUPS_RICHIESTO is set (continuous integration): then a server
# that cannot start fails the test run.
set -uo pipefail
# lpstat answers in the language of the locale; its answers are read below.
export LC_ALL=C
azione=${1:-}
d=${2:-}
if [ -z "$azione" ] || [ -z "$d" ]; then
  echo "uso: $0 start|stop <cartella>" >&2
  exit 2
fi
mkdir -p "$d"
d=$(cd "$d" && pwd)

# True when process $1 is the cupsd of this folder: a pid file left by an
# earlier run may by now name any other process (the tests may run as root).
questo_cupsd() {
  local cmd
  [[ "$1" =~ ^[0-9]+$ ]] || return 1
  cmd=$(tr '\0' ' ' < "/proc/$1/cmdline" 2>/dev/null) || return 1
  [[ "$cmd" == *cupsd*" -c $d/conf/cupsd.conf "* ]]
}

ferma() {
  if [ -f "$d/cupsd.pid" ]; then
    local pid
    pid=$(cat "$d/cupsd.pid")
    if questo_cupsd "$pid"; then
      kill "$pid" 2>/dev/null
      for _ in $(seq 50); do
        questo_cupsd "$pid" || break
        sleep 0.1
      done
      questo_cupsd "$pid" && kill -9 "$pid" 2>/dev/null
    fi
    rm -f "$d/cupsd.pid"
  fi
  rm -f "$d/pronto"
}

rinuncia() {
  echo "CUPS privato non avviato: $1" >&2
  [ -f "$d/log/error_log" ] && tail -n 20 "$d/log/error_log" >&2
  ferma
  if [ -n "${KV770_CUPS_RICHIESTO:-}" ]; then
    exit 1
  fi
  echo "I test della coda CUPS verranno saltati." >&2
  exit 0
}

if [ "$azione" = stop ]; then
  ferma
  exit 0
fi
[ "$azione" = start ] || { echo "azione sconosciuta: $azione" >&2; exit 2; }

ferma
CUPSD=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$CUPSD" ] || rinuncia "cupsd non installato (pacchetto cups-daemon)"
lib=/usr/lib/cups
[ -x "$lib/daemon/cups-exec" ] || rinuncia "$lib/daemon/cups-exec mancante"

rm -rf "$d/conf" "$d/spool" "$d/cache" "$d/state" "$d/bin" "$d/log" "$d/lavori"
mkdir -p "$d/conf/ppd" "$d/spool/temp" "$d/cache" "$d/state" "$d/bin/backend" "$d/log" \
  "$d/lavori/Prova770" "$d/lavori/Seconda770"
chmod 0755 "$d" "$d/bin" "$d/bin/backend"
chmod 0777 "$d/lavori/Prova770" "$d/lavori/Seconda770"
chmod 1777 "$d/spool/temp"
ln -s "$lib/daemon" "$d/bin/daemon"
[ -d "$lib/filter" ] && ln -s "$lib/filter" "$d/bin/filter"

# The tests' backend: the job's file (or its standard input) copied whole,
# under a temporary name first, so a test never reads half a job.
cat > "$d/bin/backend/prova770" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct prova770 "Unknown" "Coda di prova dei test"'
  exit 0
fi
cartella=${DEVICE_URI#prova770:}
f=$(printf '%s/lavoro-%06d.pdf' "$cartella" "$1")
if [ $# -ge 6 ]; then cp "$6" "$f.tmp"; else cat > "$f.tmp"; fi || exit 1
chmod 0644 "$f.tmp"
mv "$f.tmp" "$f"
BACKEND
# Owned by the server's user and closed to others: run as that user.
chmod 0700 "$d/bin/backend/prova770"

utente=""
if [ "$(id -u)" -ne 0 ]; then
  utente="User $(id -un)
Group $(id -gn)"
fi
cat > "$d/conf/cups-files.conf" <<CONF
ServerRoot $d/conf
RequestRoot $d/spool
TempDir $d/spool/temp
CacheDir $d/cache
StateDir $d/state
ServerBin $d/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $d/log/access_log
ErrorLog $d/log/error_log
PageLog $d/log/page_log
Printcap $d/state/printcap
FileDevice No
SystemGroup $(id -gn)
$utente
CONF
cat > "$d/conf/cupsd.conf" <<CONF
LogLevel warn
Listen $d/cups.sock
Browsing Off
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobFiles No
PreserveJobHistory No
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat > "$d/conf/printers.conf" <<CONF
<DefaultPrinter Prova770>
Info Coda di prova 770
Location Test
DeviceURI prova770:$d/lavori/Prova770
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
<Printer Seconda770>
Info Seconda coda di prova 770
Location Test
DeviceURI prova770:$d/lavori/Seconda770
State Idle
Accepting Yes
Shared No
</Printer>
CONF
: > "$d/conf/classes.conf"

"$CUPSD" -f -c "$d/conf/cupsd.conf" -s "$d/conf/cups-files.conf" </dev/null >"$d/log/cupsd.out" 2>&1 &
echo $! > "$d/cupsd.pid"
for _ in $(seq 100); do
  if [ -S "$d/cups.sock" ] && CUPS_SERVER="$d/cups.sock" lpstat -r 2>/dev/null | grep -q "is running"; then
    break
  fi
  kill -0 "$(cat "$d/cupsd.pid")" 2>/dev/null || rinuncia "cupsd terminato all'avvio: $(tail -n 3 "$d/log/cupsd.out")"
  sleep 0.1
done
CUPS_SERVER="$d/cups.sock" lpstat -r 2>/dev/null | grep -q "is running" || rinuncia "il server non risponde"
if ! CUPS_SERVER="$d/cups.sock" lpstat -d 2>/dev/null | grep -q Prova770; then
  rinuncia "la coda Prova770 non c'e'"
fi
touch "$d/pronto"
echo "CUPS privato avviato: CUPS_SERVER=$d/cups.sock"

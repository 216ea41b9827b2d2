#!/usr/bin/env bash
# Starts a private print service for the tests: a cupsd of its own, listening on a
# loopback port only, with its configuration, spool, logs and output in one folder, and
# one CUPS-PDF printer "ZARN_PDF" whose default paper is A4 (its PDF is made through
# Cairo's PostScript, which keeps the text readable as text). Nothing it prints leaves
# that folder: the CUPS-PDF backend reads its settings from /etc/cups, so the service runs
# in a mount namespace of its own in which /etc/cups is the private configuration folder.
#
#   scripts/start-cups.sh [folder]   starts it (or finds it running) and prints
#                                    CUPS_SERVER=localhost:<port>
#                                    ZARN_CUPS_PDF_OUT=<folder>/out
#                                    ZARN_CUPS_PRINTER=ZARN_PDF
#   scripts/start-cups.sh --stop [folder]   stops it and removes the folder
#
# The folder defaults to /tmp/zarn-cups (every folder above it must be open to user lp, who
# runs the print filters: a private 0700 temporary folder will not do). Running it again while the service
# answers changes nothing. It exits with status 2, saying why, where the service cannot be
# started (no cupsd or CUPS-PDF, not root, no mount namespaces): the tests that need it
# then skip.
set -euo pipefail

STOP=0
if [ "${1:-}" = "--stop" ]; then STOP=1; shift; fi
DIR="${1:-/tmp/zarn-cups}"
PRINTER=ZARN_PDF

cannot() { echo "start-cups: $*" >&2; exit 2; }

# One start at a time for a folder (test programs running side by side may all ask).
mkdir -p "$(dirname "$DIR")"
exec 9>"$DIR.lock"
flock 9

stop_service() {
  if [ -f "$DIR/cupsd.pid" ]; then
    local pid
    pid="$(cat "$DIR/cupsd.pid")"
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$DIR/cupsd.pid"
  fi
}

if [ "$STOP" -eq 1 ]; then
  stop_service
  rm -rf "$DIR" "$DIR.lock"
  exit 0
fi

answers() { lpstat -h "localhost:$1" -r >/dev/null 2>&1; }

report() {
  echo "CUPS_SERVER=localhost:$1"
  echo "ZARN_CUPS_PDF_OUT=$DIR/out"
  echo "ZARN_CUPS_PRINTER=$PRINTER"
}

# Already running: say where.
if [ -f "$DIR/port" ] && [ -f "$DIR/cupsd.pid" ] && kill -0 "$(cat "$DIR/cupsd.pid")" 2>/dev/null \
   && answers "$(cat "$DIR/port")" && lpstat -h "localhost:$(cat "$DIR/port")" -p "$PRINTER" >/dev/null 2>&1; then
  report "$(cat "$DIR/port")"
  exit 0
fi
stop_service

CUPSD="$(command -v cupsd || true)"
[ -z "$CUPSD" ] && [ -x /usr/sbin/cupsd ] && CUPSD=/usr/sbin/cupsd
[ -n "$CUPSD" ] || cannot "cupsd is not installed"
command -v lpadmin >/dev/null && command -v lpstat >/dev/null || cannot "the CUPS client programs are not installed"
SERVERBIN=/usr/lib/cups
[ -x "$SERVERBIN/backend/cups-pdf" ] || cannot "the CUPS-PDF backend is not installed"
PPD=""
for candidate in /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd \
                 /usr/share/cups/model/CUPS-PDF_opt.ppd /usr/share/cups/model/CUPS-PDF.ppd; do
  if [ -f "$candidate" ]; then PPD="$candidate"; break; fi
done
[ -n "$PPD" ] || cannot "the CUPS-PDF printer description is not installed"
[ "$(id -u)" -eq 0 ] || cannot "the CUPS-PDF backend runs only under a print service started as root"
command -v unshare >/dev/null || cannot "unshare is not installed"
unshare -m true 2>/dev/null || cannot "no mount namespace can be made here"

# The print service's filters run as user lp: every folder above ours must let it through.
parent="$(cd "$(dirname "$DIR")" && pwd)"
while [ "$parent" != "/" ]; do
  [ "$(( 0$(stat -c %a "$parent") & 01 ))" -ne 0 ] \
    || cannot "$parent is closed to the print service's filters (user lp): choose a folder under /tmp"
  parent="$(dirname "$parent")"
done

rm -rf "$DIR"
mkdir -p "$DIR"/{etc/ppd,etc/ssl,spool/tmp,cache,state/certs,log,out,pdfspool}
chmod 0755 "$DIR" "$DIR"/etc "$DIR"/etc/ppd "$DIR"/cache "$DIR"/state "$DIR"/log
chmod 0710 "$DIR"/spool
chgrp lp "$DIR"/spool "$DIR"/cache "$DIR"/state 2>/dev/null || true
chmod 1777 "$DIR"/spool/tmp "$DIR"/out "$DIR"/pdfspool

# A free loopback port.
PORT=""
for _ in $(seq 40); do
  candidate=$(( 20000 + RANDOM % 20000 ))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then PORT=$candidate; break; fi
done
[ -n "$PORT" ] || cannot "no free loopback port"
echo "$PORT" > "$DIR/port"

cat > "$DIR/etc/cupsd.conf" <<EOF
LogLevel warn
Listen 127.0.0.1:$PORT
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
MaxJobs 0
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat > "$DIR/etc/cups-files.conf" <<EOF
ServerRoot $DIR/etc
RequestRoot $DIR/spool
TempDir $DIR/spool/tmp
CacheDir $DIR/cache
StateDir $DIR/state
ServerBin $SERVERBIN
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $DIR/log/access_log
ErrorLog $DIR/log/error_log
PageLog $DIR/log/page_log
FatalErrors none
SystemGroup root
EOF
# CUPS-PDF's own settings: everything inside the folder, the output named after the job.
cat > "$DIR/etc/cups-pdf.conf" <<EOF
Out $DIR/out
AnonDirName $DIR/out
Spool $DIR/pdfspool
Log $DIR/log
UserUMask 0000
Label 2
TitlePref 1
EOF
# The service runs in its own mount namespace, where /etc/cups is the private folder.
# It stays in the foreground of a session of its own, so that its process is the one
# whose number is kept, and it outlives the shell that started it.
setsid unshare -m --propagation private sh -c \
  'mount --bind "$1/etc" /etc/cups && exec "$2" -f -c "$1/etc/cupsd.conf" -s "$1/etc/cups-files.conf"' \
  sh "$DIR" "$CUPSD" </dev/null >"$DIR/log/start.log" 2>&1 9>&- &
echo $! > "$DIR/cupsd.pid"

for _ in $(seq 100); do
  answers "$PORT" && break
  kill -0 "$(cat "$DIR/cupsd.pid")" 2>/dev/null || cannot "cupsd did not start: $(cat "$DIR/log/start.log")"
  sleep 0.1
done
answers "$PORT" || cannot "cupsd does not answer on localhost:$PORT: $(tail -3 "$DIR/log/error_log" 2>/dev/null)"

lpadmin -h "localhost:$PORT" -p "$PRINTER" -E -v cups-pdf:/ -P "$PPD" -o PageSize=A4 -o pdftops-renderer-default=pdftocairo -o printer-is-shared=false \
  || cannot "the CUPS-PDF printer could not be added"
lpadmin -h "localhost:$PORT" -d "$PRINTER" || cannot "the CUPS-PDF printer could not be made the default"
report "$PORT"

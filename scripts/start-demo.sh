#!/usr/bin/env bash
# Starts the program on a demo data root with the built-in host simulator: gives the data
# root its dealership (added once: the demo company, its standard template, its first
# plates and decals), prints the demo logon and today's access codes, and starts
# kelbpellox. The program opens on the main window and asks for the logon.
# Usage: start-demo.sh <program folder> <data-root parent folder> [program arguments...]
# (the run command calls it on the build; an installed program: share/zarn/start-demo.sh
# <prefix>/lib/zarn ~/zarn-demo).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PROGRAM_DIR="$(cd "$1" && pwd)"
export KELB_COMMON_APPDATA="$2"
shift 2
mkdir -p "$KELB_COMMON_APPDATA"

# The demo's host settings: beside this script when installed, in the checkout's demo/.
for demo in "$HERE/demo" "$HERE/../demo"; do
  if [ -z "${KELB_HOSTSIM_CONFIG:-}" ] && [ -f "$demo/hostsim.ini" ]; then
    KELB_HOSTSIM_CONFIG="$(cd "$demo" && pwd)/hostsim.ini"
  fi
done
export KELB_HOSTSIM_CONFIG="${KELB_HOSTSIM_CONFIG:-$PROGRAM_DIR/WIRREL32/hostsim.ini}"
# The web services: the web-service simulator inside the program.
export KELB_SENTRUM_ADDRESS="${KELB_SENTRUM_ADDRESS:-simulator}"

# The demo company, its standard template and its stock, through the program's own data
# modules; each only when it is not there yet.
"$PROGRAM_DIR/kelbdemoseed"

if [ -f "$KELB_HOSTSIM_CONFIG" ]; then
  echo "Demo logon (the company NORTH SHORE MOTORS is chosen for you):"
  awk -F= '
    /^\[User / { user = substr($0, 7, length($0) - 7) }
    /^Company=/ { company = $2 }
    /^Password=/ { password = $2; printf "  user ID: %s   password: %s   (company code %s)\n", user, password, company }
  ' "$KELB_HOSTSIM_CONFIG"
fi
# The access codes of the day, which the support desk would give out: Purge, Default
# Location, the posting templates, Inventory New and the Price / Trade Allowance page ask
# for them.
"$PROGRAM_DIR/kelbaccesscode"
echo "Data root: $KELB_COMMON_APPDATA/PELLOX"
# The QJV dealer system of the demo's postings, on loopback; it ends with the program,
# which takes this shell's process id. Its port is the one a company's QJV settings hold
# (10224, which the clerk cannot change), so that the postings reach it.
QJV_PORT="${KELB_QJV_DMS_PORT:-10224}"
"$PROGRAM_DIR/kelbqjvdmssim" --port "$QJV_PORT" --while $$ &
echo "QJV DMS for the accounting postings: Host DMS IP Address 127.0.0.1, port $QJV_PORT"
exec "$PROGRAM_DIR/kelbpellox" "$@"

#!/usr/bin/env bash
# The run command: installs what is missing, builds a release, gives the demo data root
# inside the checkout its dealership (added once: the demo company, its standard template,
# its first plates and decals), and starts kelbpellox on it with the built-in host
# simulator; prints the demo logon and today's access codes. The program opens on the main
# window and asks for the logon.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build-release"

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" "$BUILD_DIR" Release -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF

export KELB_COMMON_APPDATA="$ROOT/demo-data"
mkdir -p "$KELB_COMMON_APPDATA"
export KELB_HOSTSIM_CONFIG="$ROOT/demo/hostsim.ini"
# The web services: the web-service simulator inside the program.
export KELB_SENTRUM_ADDRESS="${KELB_SENTRUM_ADDRESS:-simulator}"

# The demo company, its standard template and its stock, through the program's own data
# modules; each only when it is not there yet.
"$BUILD_DIR/bin/kelbdemoseed"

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
"$BUILD_DIR/bin/kelbaccesscode"
echo "Data root: $KELB_COMMON_APPDATA/PELLOX"
# The QJV dealer system of the demo's postings, on loopback; it ends with the program.
QJV_PORT="${KELB_QJV_DMS_PORT:-47610}"
"$BUILD_DIR/bin/kelbqjvdmssim" --port "$QJV_PORT" & QJV_PID=$!
trap 'kill "$QJV_PID" 2>/dev/null' EXIT
echo "QJV DMS for the accounting postings: Host DMS IP Address 127.0.0.1, port $QJV_PORT"
"$BUILD_DIR/bin/kelbpellox" "$@"

#!/usr/bin/env bash
# The run command: installs what is missing, builds a release, and starts kelbpellox
# on the demo data root inside the checkout with the built-in host simulator.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build-release"

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" "$BUILD_DIR" Release -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF

export KELB_COMMON_APPDATA="$ROOT/demo-data"
mkdir -p "$KELB_COMMON_APPDATA"
export KELB_HOSTSIM_CONFIG="$ROOT/demo/hostsim.ini"

if [ -f "$KELB_HOSTSIM_CONFIG" ]; then
  echo "Demo logon accepted by the host simulator:"
  awk -F= '
    /^\[User / { user = substr($0, 7, length($0) - 7) }
    /^Company=/ { company = $2 }
    /^Password=/ { password = $2; printf "  company code: %s   user: %s   password: %s\n", company, user, password }
  ' "$KELB_HOSTSIM_CONFIG"
fi
echo "Data root: $KELB_COMMON_APPDATA/PELLOX"
exec "$BUILD_DIR/bin/kelbpellox" "$@"

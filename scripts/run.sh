#!/usr/bin/env bash
# The run command: installs what is missing, builds a release with the machine's default
# compiler (a warning does not stop it), and starts kelbpellox on the demo data root
# inside the checkout with the built-in host simulator (scripts/start-demo.sh): the demo
# logon and today's access codes are printed, and the program opens on the main window
# and asks for the logon.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build-release"

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" "$BUILD_DIR" Release -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF -DZARN_WARNINGS_AS_ERRORS=OFF

exec "$ROOT/scripts/start-demo.sh" "$BUILD_DIR/bin" "$ROOT/demo-data" "$@"

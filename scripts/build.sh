#!/usr/bin/env bash
# Configures and builds the tree with Ninja on every core.
# Usage: scripts/build.sh <build-dir> <Debug|Release|RelWithDebInfo> [extra cmake args...]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
BUILD_TYPE="${2:-RelWithDebInfo}"
shift $(( $# > 2 ? 2 : $# ))

# ccache keys on paths relative to the checkout and not on the build folder's own path,
# so that clones in other folders hit the same cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

# The configure step's progress goes to a log; its warnings and errors show here, and on
# a failure the log too.
mkdir -p "$BUILD_DIR"
CONFIGURE_LOG="$BUILD_DIR/configure.log"
if ! cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@" >"$CONFIGURE_LOG"; then
  cat "$CONFIGURE_LOG" >&2
  echo "Configuring $BUILD_DIR failed (log: $CONFIGURE_LOG)" >&2
  exit 1
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

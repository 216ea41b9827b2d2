#!/usr/bin/env bash
# The test command: installs what is missing, builds the tree in build-test/ with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test with CTest. With
# Clang (which install-deps.sh installs) the build also holds the fuzz targets, and the
# host-record parser is fuzzed for 30 seconds after the tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build-test"

"$ROOT/scripts/install-deps.sh"

FLAVOUR=(-DZARN_SANITIZE=ON)
FUZZ=0
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  FLAVOUR+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZARN_FUZZ=ON)
  FUZZ=1
fi
# Unoptimised: it compiles in less than half the time of an optimised build, which keeps
# CI short on small machines; the tests spend their time in Qt and SQLite either way.
"$ROOT/scripts/build.sh" "$BUILD_DIR" Debug "${FLAVOUR[@]}"

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 --label-exclude fuzz
if [ "$FUZZ" -eq 1 ]; then
  ctest --output-on-failure --label-regex '^fuzz-ci$'
fi

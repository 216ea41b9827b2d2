#!/usr/bin/env bash
# The test command: installs what is missing, builds the tree in build-test/ with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test with CTest. With
# Clang (which install-deps.sh installs) the build also holds the fuzz targets, and one of
# them is fuzzed for 30 seconds after the tests: the day of the year picks it, so the
# targets take turns over successive days (ZARN_FUZZ_TARGET=<name> picks one by name).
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
# CI short on small machines; the tests spend their time in Qt and SQLite either way. The
# debug information is the line tables only: the sanitizers' reports still name file and
# line of every frame, and the objects are smaller and quicker to write and link.
"$ROOT/scripts/build.sh" "$BUILD_DIR" Debug "${FLAVOUR[@]}" -DZARN_DEBUG_INFO=lines

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
# Two tests a core: a test spends about a third of its time waiting (for the programs it
# starts, its timers and the disk), and the other test on the core uses that time.
ctest --output-on-failure --parallel "$(( 2 * $(nproc) ))" --timeout 600 --label-exclude fuzz
if [ "$FUZZ" -eq 1 ]; then
  mapfile -t TARGETS < <(ctest -N --label-regex '^fuzz$' | sed -n 's/^ *Test *#[0-9]*: *//p' | sort)
  if [ "${#TARGETS[@]}" -eq 0 ]; then
    echo "no fuzz targets found" >&2
    exit 1
  fi
  TARGET="${ZARN_FUZZ_TARGET:-${TARGETS[$(( 10#$(date -u +%j) % ${#TARGETS[@]} ))]}}"
  echo "fuzzing $TARGET (one of ${#TARGETS[@]} fuzz targets, in turn by the day of the year)"
  cmake --build "$BUILD_DIR" --target "$TARGET"
  ctest --output-on-failure --label-regex '^fuzz$' --tests-regex "^${TARGET}\$"
fi

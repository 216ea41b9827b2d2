#!/usr/bin/env bash
# The test command: installs what is missing, then
#  1. builds the tree in build-test/ with AddressSanitizer and UndefinedBehaviorSanitizer
#     (under Clang, which install-deps.sh installs) and runs every test with CTest;
#  2. builds the run command's configuration (a release) with the machine's default
#     compiler in build-gcc/, its test programs and benchmarks included, starts the built
#     program on a fresh demo data root and sees it reach the logon, installs it into a
#     scratch prefix and starts the installed program the same way, and runs every
#     benchmark once on a small data root (the tests of that build are built, so that a
#     warning in them fails; `ctest` in build-gcc/ runs them);
#  3. fuzzes one fuzz target for 30 seconds: the day of the year picks it, so the targets
#     take turns over successive days (ZARN_FUZZ_TARGET=<name> picks one by name).
# Both builds fail on a warning in our own code (a user's build does not).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build-test"
RELEASE_DIR="$ROOT/build-gcc"

"$ROOT/scripts/install-deps.sh"

FLAVOUR=(-DZARN_SANITIZE=ON -DZARN_WARNINGS_AS_ERRORS=ON)
FUZZ=0
if command -v clang >/dev/null && command -v clang++ >/dev/null; then
  FLAVOUR+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZARN_FUZZ=ON)
  FUZZ=1
fi
# Unoptimised: it compiles in less than half the time of an optimised build, which keeps
# CI short on small machines; the tests spend their time in Qt and SQLite either way. The
# debug information is the line tables only: the sanitizers' reports still name file and
# line of every frame, and the objects are smaller and quicker to write and link.
# A test program runs its cases a batch at a time in one process (ZARN_TEST_RUN in
# cmake/ZarnHelpers.cmake): starting a sanitized Qt program costs more than most cases.
# The benchmarks are built and run in the release below.
"$ROOT/scripts/build.sh" "$BUILD_DIR" Debug "${FLAVOUR[@]}" -DZARN_DEBUG_INFO=lines -DZARN_TEST_RUN=batch \
  -DZARN_BUILD_BENCH=OFF
echo "test command: the sanitized build took $SECONDS s"

export QT_QPA_PLATFORM=offscreen
# The tests' scratch data roots go to memory where the machine has room for them: a case
# commits hundreds of small transactions, and on a shared or virtual disk each commit's
# sync can cost more than the case's own work. Commits, journals and a process killed in
# the middle of a write behave the same on either file system.
SHM_FREE_KB="$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')"
if [ -w /dev/shm ] && [ "${SHM_FREE_KB:-0}" -gt $(( 2 * 1024 * 1024 )) ]; then
  TMPDIR="$(mktemp -d /dev/shm/zarn-tests.XXXXXX)"
  export TMPDIR
  SHM_TMP="$TMPDIR"
fi
cleanup() {
  [ -n "${CUPS_DIR:-}" ] && "$ROOT/scripts/start-cups.sh" --stop "$CUPS_DIR" || true
  [ -n "${SHM_TMP:-}" ] && rm -rf "$SHM_TMP" || true
}
trap cleanup EXIT
# A private print service with a CUPS-PDF A4 printer on a loopback port, for the tests
# that print through a real print service; where it cannot start, those tests skip and
# say why. Its folder is under /tmp: the print filters run as another user, who cannot
# enter the tests' private scratch folder.
CUPS_DIR="/tmp/zarn-cups-$$"
if CUPS_ENV="$("$ROOT/scripts/start-cups.sh" "$CUPS_DIR")"; then
  while IFS='=' read -r key value; do [ -n "$key" ] && export "$key=$value"; done <<< "$CUPS_ENV"
fi
# Two tests a core: a test spends about a third of its time waiting (for the programs it
# starts, its timers and the disk), and the other test on the core uses that time.
PARALLEL="$(( 2 * $(nproc) ))"
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$PARALLEL" --timeout 600 --label-exclude fuzz)
echo "test command: the sanitized tests were done at $SECONDS s"

# What a user builds: the run command's configuration with the machine's default compiler
# (CC and CXX when set), warnings failing it here.
"$ROOT/scripts/build.sh" "$RELEASE_DIR" Release -DZARN_WARNINGS_AS_ERRORS=ON -DZARN_TEST_RUN=batch
"$ROOT/scripts/smoke.sh" "$RELEASE_DIR/bin"
PREFIX="$(mktemp -d)"
cmake --install "$RELEASE_DIR" --prefix "$PREFIX" >/dev/null
"$ROOT/scripts/smoke.sh" "$PREFIX/bin" "$PREFIX/share/zarn/start-demo.sh"
rm -rf "$PREFIX"
"$ROOT/scripts/run-benchmarks.sh" "$RELEASE_DIR/bin"
echo "test command: the release was built, started, installed and benchmarked at $SECONDS s"

if [ "$FUZZ" -eq 1 ]; then
  cd "$BUILD_DIR"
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
echo "test command: done in $SECONDS s"

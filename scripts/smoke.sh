#!/usr/bin/env bash
# Starts a built or installed program as a user would and checks that it comes up: the
# demo start (scripts/start-demo.sh) on a fresh demo data root, on a virtual screen; the
# demo logon and the access codes are printed, the logon window ("User Logon") appears,
# and the program is still running ten seconds later.
# Usage: smoke.sh <program folder> [start-demo.sh to use]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROGRAM_DIR="$1"
START="${2:-$ROOT/scripts/start-demo.sh}"

WORK="$(mktemp -d)"
XVFB_PID=""
PROGRAM_PID=""
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "smoke: $*" >&2
  echo "--- the program's output:" >&2
  cat "$WORK/program.log" >&2 || true
  exit 1
}

# A screen of its own: Xvfb picks a free display and names it.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 1 50); do
  [ -s "$WORK/display" ] && break
  sleep 0.1
done
[ -s "$WORK/display" ] || fail "the virtual screen did not start"
export DISPLAY=":$(cat "$WORK/display")"
export QT_QPA_PLATFORM=xcb

"$START" "$PROGRAM_DIR" "$WORK/demo-data" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!

found=""
for _ in $(seq 1 120); do
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before its logon window appeared"
  if xdotool search --onlyvisible --name '^User Logon$' >/dev/null 2>&1; then
    found=1
    break
  fi
  sleep 0.5
done
[ -n "$found" ] || fail "no logon window within 60 s"
grep -q "user ID: DEMO" "$WORK/program.log" || fail "the demo logon was not printed"
grep -q "first code:" "$WORK/program.log" || fail "the access codes were not printed"
sleep 10
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended within 10 s of its logon window"
echo "smoke: $PROGRAM_DIR/kelbpellox reached the logon and kept running"

#!/usr/bin/env bash
# Runs every benchmark program of a build once on a small data root (the rows divided by
# ZARN_BENCH_SCALE, 100 unless set; a few iterations each), so that a benchmark that
# crashes, throws or reports an error fails. The figures of such a run say nothing: real
# measurements run on the real sizes (ZARN_BENCH_SCALE unset).
# Usage: run-benchmarks.sh <program folder>
set -euo pipefail
BIN_DIR="$1"
export ZARN_BENCH_SCALE="${ZARN_BENCH_SCALE:-100}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
LOG_DIR="$(mktemp -d)"
trap 'rm -rf "$LOG_DIR"' EXIT

shopt -s nullglob
programs=("$BIN_DIR"/bench_*)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "no benchmark programs in $BIN_DIR" >&2
  exit 1
fi
failed=0
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  log="$LOG_DIR/$name.log"
  start=$SECONDS
  status=0
  "$program" --benchmark_min_time=0.01 >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "benchmark $name failed (exit status $status):" >&2
    tail -n 30 "$log" >&2
    failed=1
  elif grep -q "ERROR OCCURRED" "$log"; then
    echo "benchmark $name reported an error:" >&2
    grep "ERROR OCCURRED" "$log" >&2
    failed=1
  else
    echo "benchmark $name ran ($(( SECONDS - start )) s)"
  fi
done
exit "$failed"

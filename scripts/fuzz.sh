#!/usr/bin/env bash
# The long fuzz run: builds the libFuzzer targets with clang into build-fuzz/
# (or $FUZZ_BUILD), makes the seed corpus (small banks of our own writer, the
# shared Access test files when present, a few PNG files), then runs the bank
# target and the PNG target one after the other.
#
#   bash scripts/fuzz.sh [SECONDS]      # default 1800 in all: 4/5 bank, 1/5 PNG
#
# Findings land in build-fuzz/findings/; minimize one with
#   build-fuzz/fuzz/fuzz_bank -minimize_crash=1 -runs=20000 FILE
# and keep it in fuzz/regressions/ (bank-*.mdb or png-*.png), where
# tst_hostile_banks replays it in the normal test run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build-fuzz}
TOTAL=${1:-1800}
JOBS=${JOBS:-2}

CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCHENGXIU_FUZZ=ON -DCHENGXIU_ENGINE_ONLY=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target fuzz_bank fuzz_png fuzz_make_seeds

CORPUS=$BUILD/corpus
mkdir -p "$CORPUS" "$BUILD/findings"
"$BUILD/fuzz/fuzz_make_seeds" "$CORPUS/seeds"
mkdir -p "$CORPUS/bank" "$CORPUS/png"
SHARED=$ROOT/../shared/testdata
if [ -d "$SHARED" ]; then
  cp -f "$SHARED"/*.mdb "$CORPUS/seeds/bank/" 2>/dev/null || true
fi
cp -f "$ROOT"/fuzz/regressions/bank-* "$CORPUS/seeds/bank/" 2>/dev/null || true
cp -f "$ROOT"/fuzz/regressions/png-* "$CORPUS/seeds/png/" 2>/dev/null || true

COMMON=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$BUILD/findings/")
# Scratch files of the targets (one bank file per process) stay in the build.
export TMPDIR=$BUILD/scratch
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== fuzz_bank for $((TOTAL * 4 / 5)) s"
"$BUILD/fuzz/fuzz_bank" "${COMMON[@]}" -max_len=300000 -max_total_time=$((TOTAL * 4 / 5)) \
  "$CORPUS/bank" "$CORPUS/seeds/bank"
echo "== fuzz_png for $((TOTAL / 5)) s"
"$BUILD/fuzz/fuzz_png" "${COMMON[@]}" -max_len=65536 -max_total_time=$((TOTAL / 5)) \
  "$CORPUS/png" "$CORPUS/seeds/png"

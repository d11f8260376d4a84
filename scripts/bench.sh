#!/usr/bin/env bash
# Builds the program and its benchmarks in Release form into build-bench/
# (or the folder given as $1) and prints the performance figures, each
# against a floor measured in the same run. The question banks the
# benchmarks use are made on the first run and kept in BUILD/bench-banks/.
# Extra arguments after the folder go to chengxiu-bench (e.g. --quick, or
# --only tool for chengxiu-bank list, export and check beside mdb-export).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-"$ROOT/build-bench"}
shift || true
JOBS=${JOBS:-2}
export QT_QPA_PLATFORM=offscreen

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCHENGXIU_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target chengxiu-bench chengxiu-bench-start chengxiu-bench-bare chengxiu-bank
"$BUILD_DIR/bench/chengxiu-bench" "$@"

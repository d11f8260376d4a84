#!/usr/bin/env bash
# Builds the program and its benchmarks in Release form into build-bench/
# (or the folder given as $1) and prints the performance figures, each
# against a floor measured in the same run. The question banks the
# benchmarks use are made on the first run and kept in BUILD/bench-banks/.
# Extra arguments after the folder go to chengxiu-bench (e.g. --quick, or
# --only tool for chengxiu-bank list, export and check beside mdb-export).
# CHENGXIU_QT_MAJOR=5 measures the Qt 5.15 build (default folder
# build-bench-qt5/).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QT_MAJOR=${CHENGXIU_QT_MAJOR:-6}
DEFAULT_DIR=$ROOT/build-bench
[[ $QT_MAJOR == 6 ]] || DEFAULT_DIR=$ROOT/build-bench-qt$QT_MAJOR
BUILD_DIR=${1:-$DEFAULT_DIR}
shift || true
JOBS=${JOBS:-2}
export QT_QPA_PLATFORM=offscreen

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DCHENGXIU_BENCH=ON \
  -DCHENGXIU_QT_MAJOR="$QT_MAJOR" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target chengxiu-bench chengxiu-bench-start chengxiu-bench-bare \
  chengxiu-bench-labels chengxiu-bank
"$BUILD_DIR/bench/chengxiu-bench" "$@"

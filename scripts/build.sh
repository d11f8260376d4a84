#!/usr/bin/env bash
# Configures and builds everything (program, bank tool, sample bank, tests)
# in build/ (or the folder given as $1); further arguments go to CMake, e.g.
# -DCHENGXIU_QT_MAJOR=5 to build with Qt 5.15.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-"$ROOT/build"}
shift || true
JOBS=${JOBS:-2}

# ccache, where installed, makes a rebuild of unchanged files (another clone,
# the other Qt version's untouched sources) nearly free; paths are taken
# relative to the tree so that clones in other folders share the cache.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1
  LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" "$@"
cmake --build "$BUILD_DIR" -j"$JOBS"

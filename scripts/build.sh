#!/usr/bin/env bash
# Configures and builds everything (program, bank tool, sample bank, tests)
# in build/ (or the folder given as $1); further arguments go to CMake, e.g.
# -DCHENGXIU_QT_MAJOR=5 to build with Qt 5.15.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${1:-"$ROOT/build"}
shift || true
JOBS=${JOBS:-2}

cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$BUILD_DIR" -j"$JOBS"

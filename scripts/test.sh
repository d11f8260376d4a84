#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the whole project
# on Qt 6 (build/) and on Qt 5.15 (build-qt5/), then the Access file engine's
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Exits
# non-zero on any failure; prints how long each stage took.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-2}
export QT_QPA_PLATFORM=offscreen

bash "$ROOT/scripts/install-deps.sh"

echo "== Formatting"
bash "$ROOT/scripts/check-format.sh"

stage_done() { echo "-- $1 took $((SECONDS - stage_start)) s"; }

echo "== Building and testing on Qt 6 (build/)"
stage_start=$SECONDS
bash "$ROOT/scripts/build.sh" "$ROOT/build" -DCHENGXIU_QT_MAJOR=6
(cd "$ROOT/build" && ctest --output-on-failure -j"$JOBS")
stage_done "Qt 6"

echo "== Building and testing on Qt 5.15 (build-qt5/)"
stage_start=$SECONDS
bash "$ROOT/scripts/build.sh" "$ROOT/build-qt5" -DCHENGXIU_QT_MAJOR=5
(cd "$ROOT/build-qt5" && ctest --output-on-failure -j"$JOBS")
stage_done "Qt 5.15"

echo "== Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)"
stage_start=$SECONDS
cmake -S "$ROOT" -B "$ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
  -DCHENGXIU_SANITIZE=ON -DCHENGXIU_ENGINE_ONLY=ON
cmake --build "$ROOT/build-sanitize" -j"$JOBS"
(cd "$ROOT/build-sanitize" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$JOBS")
stage_done "The sanitizer pass"

echo "== All tests passed in $SECONDS s."

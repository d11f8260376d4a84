#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the whole
# project, then the Access file engine's tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-2}
export QT_QPA_PLATFORM=offscreen

bash "$ROOT/scripts/install-deps.sh"

echo "== Formatting"
bash "$ROOT/scripts/check-format.sh"

echo "== Building and testing (build/)"
bash "$ROOT/scripts/build.sh" "$ROOT/build"
(cd "$ROOT/build" && ctest --output-on-failure -j"$JOBS")

echo "== Engine tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/)"
cmake -S "$ROOT" -B "$ROOT/build-sanitize" -DCMAKE_BUILD_TYPE=Debug \
  -DCHENGXIU_SANITIZE=ON -DCHENGXIU_ENGINE_ONLY=ON
cmake --build "$ROOT/build-sanitize" -j"$JOBS"
(cd "$ROOT/build-sanitize" &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$JOBS")

echo "== All tests passed."

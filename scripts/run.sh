#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the sample bank
# (build/program/data.dat, with data.ini beside it).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

bash "$ROOT/scripts/install-deps.sh"
bash "$ROOT/scripts/build.sh" "$ROOT/build"

PROGRAM="$ROOT/build/program/chengxiu"
if [[ ! -x "$PROGRAM" ]]; then
  echo "The program was not built: $PROGRAM is missing." >&2
  exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Built $PROGRAM with the sample bank beside it,"
  echo "but there is no display to show its window (DISPLAY is not set)."
  echo "Start it from a desktop session, or on a virtual screen with:"
  echo "  xvfb-run -s '-screen 0 1024x768x24' $PROGRAM"
  exit 0
fi
exec "$PROGRAM"

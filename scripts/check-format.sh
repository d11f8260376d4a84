#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from .clang-format; lists them.
# With --fix, formats them in place instead.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
mapfile -t unformatted < <(clang-format --dry-run "${files[@]}" 2>&1 |
  grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u)
if [[ ${#unformatted[@]} -gt 0 ]]; then
  echo "These files differ from .clang-format (bash scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "Every C++ file matches .clang-format."

#!/usr/bin/env bash
# The long fuzz run: builds the libFuzzer targets with clang into build-fuzz/
# (or $FUZZ_BUILD), makes the seed corpus (small banks of our own writer, the
# shared Access test files when present, a few PNG files), then runs the
# targets one after the other, one process each:
#   fuzz_bank        arbitrary bytes opened as a bank      (2/5 of the time)
#   fuzz_bank_patch  small patches to a valid bank of ours, its progress
#                    plain, indexed as Access's table designer does, or Text (1/4)
#   fuzz_png         arbitrary bytes given to the PNG decoder (1/10)
#   fuzz_source      arbitrary bytes read as a question source, in every
#                    form and encoding (the rest)
#   fuzz_sheet       arbitrary bytes read as a sheet saved as CSV, and
#   fuzz_moodle_xml  as a Moodle XML export (run only when named as TARGET;
#                    seeds from tests/authoring/files/)
#   fuzz_docx        arbitrary bytes read as a .docx, or as its XML parts
#                    zipped by the target (only when named: bash scripts/fuzz.sh
#                    600 fuzz_docx)
#   fuzz_xlsx        the same for an .xlsx and its sheet, shared strings and
#                    styles (only when named)
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET]   # default 1800 in all; with a
#                                             # TARGET, only that one, all the time
#
# Findings land in build-fuzz/findings/; minimize one with
#   build-fuzz/fuzz/fuzz_bank -minimize_crash=1 -runs=20000 FILE
# and keep it in fuzz/regressions/ as bank-*.mdb or png-*.png (for a
# fuzz_bank_patch finding, the patched bank it read, which the target writes
# to its scratch file), where tst_hostile_banks replays it in the normal test
# run; a fuzz_source finding is kept as a case of the tests of tests/authoring/.
set -euo pipefail

# run_target BUILD TARGET SECONDS: one target in one process, on its own
# corpus and seeds.
run_target() {
  local build=$1 target=$2 seconds=$3 corpus max_len
  case $target in
    fuzz_bank) corpus=bank max_len=300000 ;;
    fuzz_bank_patch) corpus=patch max_len=4096 ;;
    fuzz_png) corpus=png max_len=65536 ;;
    fuzz_source) corpus=source max_len=65536 ;;
    fuzz_sheet) corpus=sheet max_len=65536 ;;
    fuzz_moodle_xml) corpus=moodle max_len=65536 ;;
    fuzz_docx) corpus=docx max_len=131072 ;;
    fuzz_xlsx) corpus=xlsx max_len=131072 ;;
    *) echo "no fuzz target $target" >&2; return 1 ;;
  esac
  echo "== $target for $seconds s"
  "$build/fuzz/$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$build/findings/" \
    -max_len=$max_len -max_total_time="$seconds" "$build/corpus/$corpus" "$build/corpus/seeds/$corpus"
}

main() {
  local root build total jobs corpus only
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${FUZZ_BUILD:-$root/build-fuzz}
  total=${1:-1800}
  only=${2:-}
  jobs=${JOBS:-2}

  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCHENGXIU_FUZZ=ON -DCHENGXIU_ENGINE_ONLY=ON >/dev/null
  local reading=" fuzz_source fuzz_docx fuzz_xlsx fuzz_sheet fuzz_moodle_xml "
  if [ -n "$only" ] && [[ $reading == *" $only "* ]]; then
    cmake --build "$build" -j"$jobs" --target "$only"
  elif [ -n "$only" ]; then
    cmake --build "$build" -j"$jobs" --target "$only" fuzz_make_seeds
  else
    cmake --build "$build" -j"$jobs" --target fuzz_bank fuzz_bank_patch fuzz_png fuzz_source \
      fuzz_make_seeds
  fi

  corpus=$build/corpus
  mkdir -p "$corpus/bank" "$corpus/patch" "$corpus/png" "$corpus/source" "$corpus/seeds/patch" \
    "$corpus/seeds/source" "$corpus/sheet" "$corpus/seeds/sheet" "$corpus/moodle" \
    "$corpus/seeds/moodle" "$build/findings"
  mkdir -p "$corpus/docx" "$corpus/seeds/docx" "$corpus/xlsx" "$corpus/seeds/xlsx"
  [ -n "$only" ] && [[ $reading == *" $only "* ]] ||
    "$build/fuzz/fuzz_make_seeds" "$corpus/seeds"
  printf '\000' >"$corpus/seeds/patch/plain"
  printf '\001' >"$corpus/seeds/patch/password"
  printf '\002' >"$corpus/seeds/patch/indexed"
  printf '\003' >"$corpus/seeds/patch/indexed-text"
  if [ -d "$root/../shared/testdata" ]; then
    cp -f "$root"/../shared/testdata/*.mdb "$corpus/seeds/bank/" 2>/dev/null || true
  fi
  cp -f "$root"/fuzz/regressions/bank-* "$corpus/seeds/bank/" 2>/dev/null || true
  cp -f "$root"/fuzz/regressions/png-* "$corpus/seeds/png/" 2>/dev/null || true
  # Question sources: the examples and the sample, each as it is (first byte
  # 0) and saved again as GB18030 and as UTF-16 (first bytes 1 and 2).
  local source name mark
  for source in "$root"/examples/*.txt "$root"/sample/questions.txt; do
    [ -f "$source" ] || continue
    name=$(basename "$source")
    for mark in 0 1 2; do
      { printf "\\$mark"; cat "$source"; } >"$corpus/seeds/source/$mark-$name"
    done
  done

  # Sheets and Moodle XML exports: the test files, first byte 0 (stored as they are).
  for source in "$root"/tests/authoring/files/sheet-*.csv "$root"/tests/authoring/files/sheet-*.txt; do
    [ -f "$source" ] || continue
    { printf '\000'; cat "$source"; } >"$corpus/seeds/sheet/$(basename "$source")"
  done
  for source in "$root"/tests/authoring/files/*.xml; do
    [ -f "$source" ] || continue
    { printf '\000'; cat "$source"; } >"$corpus/seeds/moodle/$(basename "$source")"
  done
  # Word documents and workbooks: the test fixtures whole (first byte 0) and
  # their XML parts for the target to zip (first byte 1).
  python3 - "$root/tests/authoring" "$corpus/seeds" <<'PY'
import pathlib, sys, zipfile
source, seeds = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
kinds = [("docx", source / "docx", ("word/document.xml", "word/numbering.xml", "word/styles.xml")),
         ("xlsx", source / "files", ("xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                     "xl/styles.xml"))]
for kind, folder, part_names in kinds:
    for package in sorted(folder.glob("*." + kind)):
        (seeds / kind / ("0-" + package.name)).write_bytes(b"\0" + package.read_bytes())
        with zipfile.ZipFile(package) as z:
            names = set(z.namelist())
            parts = [z.read(n) if n in names else b"" for n in part_names]
        (seeds / kind / ("1-" + package.name)).write_bytes(b"\1" + b"\0\0".join(parts))
PY

  # Scratch files of the targets (one bank file per process), in memory
  # where possible: every read stores a progress, which flushes to disk.
  local scratch=$build/scratch
  [ -d /dev/shm ] && scratch=/dev/shm/chengxiu-fuzz-$$
  export TMPDIR=$scratch
  rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
  trap 'rm -rf "$TMPDIR"' EXIT
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

  if [ -n "$only" ]; then
    run_target "$build" "$only" "$total"
  else
    local bank=$((total * 2 / 5)) patch=$((total / 4)) png=$((total / 10))
    run_target "$build" fuzz_bank $bank
    run_target "$build" fuzz_bank_patch $patch
    run_target "$build" fuzz_png $png
    run_target "$build" fuzz_source $((total - bank - patch - png))
  fi
  echo "== findings:"
  ls -l "$build/findings"
}

main "$@"
exit

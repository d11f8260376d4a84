#!/usr/bin/env bash
# Builds the Windows folder on Debian, cross-compiled with mingw-w64 on Qt 5.15
# (which runs on Windows 7 SP1 and later), checks that every file of it loads
# on Windows 7 SP1 and runs the tests under Wine set to Windows 7. Run as root
# on a fresh machine: it installs what is missing. The cross Qt and libmdb are
# built from Debian's source packages, with Debian's patch series applied, once
# into a cache outside the work tree, keyed by Debian version and bitness; an
# interrupted Qt build carries on where it stopped.
#
#   bash scripts/windows.sh        64-bit: build-windows/澄岫/ and 澄岫-64位.zip
#   bash scripts/windows.sh --32   32-bit: build-windows-32/澄岫/ and 澄岫-32位.zip
#                                  (built and checked; not run: see run_tests)
#
#   CHENGXIU_WINDOWS_CACHE   cache folder (default /var/cache/chengxiu-windows)
#   CHENGXIU_WINDOWS_BUILD   build folder (default build-windows in the tree;
#                            the 32-bit build goes to the same name with -32)
#   CHENGXIU_DEBIAN_MIRROR   where the source packages come from (default: the
#                            Debian mirror of this machine's own apt sources)
#   CHENGXIU_APT_WAIT        how long to wait for another apt run that holds
#                            apt's or dpkg's lock, in seconds (default 600)
#   JOBS                     parallel jobs (default: all cores)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The helpers both folder scripts share: log lines, apt and its locks, Debian
# source packages and their patch series.
# shellcheck source=scripts/debian-common.sh
source "$ROOT/scripts/debian-common.sh"
CACHE=${CHENGXIU_WINDOWS_CACHE:-/var/cache/chengxiu-windows}
BUILD_BASE=${CHENGXIU_WINDOWS_BUILD:-$ROOT/build-windows}
JOBS=${JOBS:-$(nproc)}
APT_WAIT=${CHENGXIU_APT_WAIT:-600}
# Debian's source packages the cross Qt and libmdb are built from, with
# Debian's patch series applied (docs/windows.md says why these versions).
# A new Debian version is a new cache entry: the cache is keyed by it.
QT_DEBIAN=5.15.8+dfsg-11+deb12u3 # qtbase-opensource-src, bookworm
MDB_DEBIAN=1.0.1-0.1 # mdbtools, trixie
ZLIB_DEBIAN=1:1.2.13.dfsg-1 # zlib, bookworm: zlib and contrib/minizip

usage() {
  echo "usage: bash scripts/windows.sh [--32]" >&2
  exit 2
}

case ${1:-} in
  '') ARCH=x86_64 BITS=64 OUT=$BUILD_BASE TOOLCHAIN=$ROOT/cmake/mingw-w64.cmake ;;
  --32) ARCH=i686 BITS=32 OUT=$BUILD_BASE-32 TOOLCHAIN=$ROOT/cmake/mingw-w64-i686.cmake ;;
  *) usage ;;
esac
(($# <= 1)) || usage
TRIPLET=$ARCH-w64-mingw32
# What every CMake build for Windows here is configured with: mingw, Release.
CROSS_CMAKE=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release)

# --- what the machine needs -------------------------------------------------

install_packages() {
  # (both compilers: the import check's own test builds programs of both bitnesses)
  local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
    wine wine64 xvfb xauth python3 dpkg-dev build-essential cmake ninja-build pkg-config
    autoconf automake libtool bison flex perl qt6-base-dev qt6-base-dev-tools mdbtools-dev
    fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core qttranslations5-l10n qt6-translations-l10n)
  install_missing "${wanted[@]}"
}

# --- the cross Qt -----------------------------------------------------------

# The windows platform plugin's pen-tablet support needs wintab.h, which
# Debian's tarball leaves out; this program takes no pen input. The direct2d
# plugin is not shipped either.
build_cross_qt() {
  local key
  key=$(version_key "$QT_DEBIAN")
  QT_PREFIX=$CACHE/qt-$key-mingw-$ARCH
  [[ -f $QT_PREFIX/.built ]] && return
  local options=(-opensource -confirm-license -xplatform win32-g++ -device-option "CROSS_COMPILE=$TRIPLET-"
    -release -shared -prefix "$QT_PREFIX" -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-fontconfig -no-direct2d
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
    -no-feature-tabletevent -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent)
  local src build=$CACHE/build/qt-$key-$ARCH tools=$CACHE/toolchain-$ARCH
  src=$(fetch_source qtbase-opensource-src "$QT_DEBIAN")
  # Qt's win32-g++ mkspec calls the compilers $CROSS_COMPILE-gcc and -g++:
  # these name the posix-thread ones, whichever the machine's default is.
  mkdir -p "$tools" "$build"
  ln -sf "/usr/bin/$TRIPLET-gcc-posix" "$tools/$TRIPLET-gcc"
  ln -sf "/usr/bin/$TRIPLET-g++-posix" "$tools/$TRIPLET-g++"
  local path=$tools:$PATH
  # An interrupted build carries on where it stopped: configure writes the
  # top Makefile last, and make picks up from the files already built.
  if [[ ! -f $build/Makefile ]]; then
    log "configuring Qt $QT_DEBIAN for $ARCH Windows (log: $build/configure.log)"
    (cd "$build" && PATH=$path "$src/configure" "${options[@]}") >"$build/configure.log" 2>&1 ||
      { tail -n 40 "$build/configure.log" >&2; exit 1; }
  fi
  [[ -f $build/make.log ]] && forget_last_outputs "$build" '*.dll' '*.exe'
  log "building Qt $QT_DEBIAN for $ARCH Windows (once; about 70 minutes on 2 cores; log: $build/make.log)"
  # (each run notes its start and end in the log: the build's time, resumed or not)
  echo "== make started $(date -u '+%F %T')" >>"$build/make.log"
  (cd "$build" && PATH=$path nice -n 10 make -j "$JOBS" >>make.log 2>&1) ||
    { tail -n 40 "$build/make.log" >&2; exit 1; }
  echo "== make finished $(date -u '+%F %T')" >>"$build/make.log"
  (cd "$build" && PATH=$path make install >install.log 2>&1) ||
    { tail -n 40 "$build/install.log" >&2; exit 1; }
  mkdir -p "$QT_PREFIX/build-logs"
  cp "$build/configure.log" "$build/make.log" "$QT_PREFIX/build-logs/"
  keep_debian_folder "$QT_PREFIX" "$src"
  touch "$QT_PREFIX/.built"
  rm -rf "$build"
}

# --- libmdb -----------------------------------------------------------------

# libmdb as a static library, built against the iconv interface of
# windows/iconv/iconv.h. Only the interface is baked in: the program links our
# iconv itself (the chengxiu_iconv library), so a change to it never calls for
# a new libmdb.
build_libmdb() {
  local key
  key=$(version_key "$MDB_DEBIAN")
  MDB_PREFIX=$CACHE/mdbtools-$key-mingw-$ARCH
  [[ -f $MDB_PREFIX/lib/pkgconfig/libmdb.pc ]] && return
  local src build=$CACHE/build/mdbtools-$key-$ARCH
  src=$(fetch_source mdbtools "$MDB_DEBIAN")
  log "building libmdb $MDB_DEBIAN for $ARCH Windows (once; about 2 minutes)"
  rm -rf "$build" "$MDB_PREFIX.partial"
  mkdir -p "$build/iconv"
  cp -a "$src/." "$build/src"
  cp "$ROOT/windows/iconv/iconv.h" "$build/iconv/"
  (
    cd "$build/src"
    autoreconf -fi >/dev/null
    # configure's own iconv probe cannot link on mingw (it adds the libtool
    # flag -no-undefined to LDFLAGS), so it is told the answers
    ./configure -q --host=$TRIPLET --prefix="$MDB_PREFIX.partial" \
      --disable-shared --enable-static --disable-glib --disable-man \
      CC=$TRIPLET-gcc-posix CXX=$TRIPLET-g++-posix CPPFLAGS="-I$build/iconv" \
      am_cv_func_iconv=yes am_cv_lib_iconv=no am_cv_func_iconv_works=yes \
      gl_cv_iconv_nonconst=yes
    grep -q 'MDBTOOLS_H_HAVE_ICONV_H 1' include/mdbtools.h || { echo "libmdb was configured without iconv" >&2; exit 1; }
    # configure adds -D_spawnv=spawnv for mingw, which clashes with
    # mingw-w64's process.h; libmdb needs neither. Its header names the
    # POSIX locale_t, which mingw-w64 calls _locale_t (CMakeLists.txt gives
    # our code the same definition).
    make -s -j "$JOBS" -C src/libmdb CFLAGS="-O2 -Wall" \
      CPPFLAGS="-I$build/iconv -Dlocale_t=_locale_t"
    make -s -C src/libmdb install
    make -s -C include install
    make -s install-pkgconfigDATA
  )
  keep_debian_folder "$MDB_PREFIX.partial" "$src"
  mv "$MDB_PREFIX.partial" "$MDB_PREFIX"
  sed -i "s|$MDB_PREFIX.partial|$MDB_PREFIX|g" "$MDB_PREFIX/lib/pkgconfig/"*.pc
  rm -rf "$build"
}

# --- zlib and minizip --------------------------------------------------------

# zlib1.dll and libminizip-1.dll (the .docx reader's zip library), both from
# Debian's zlib source package, which holds minizip in contrib/minizip; with
# import libraries, headers and pkg-config files for CMake.
build_minizip() {
  local key
  key=$(version_key "$ZLIB_DEBIAN")
  ZIP_PREFIX=$CACHE/zlib-$key-mingw-$ARCH
  [[ -f $ZIP_PREFIX/lib/pkgconfig/minizip.pc ]] && return
  local src build=$CACHE/build/zlib-$key-$ARCH version=${ZLIB_DEBIAN#*:}
  version=${version%%.dfsg*}
  src=$(fetch_source zlib "$ZLIB_DEBIAN")
  log "building zlib and minizip $ZLIB_DEBIAN for $ARCH Windows (once; under a minute)"
  rm -rf "$build" "$ZIP_PREFIX.partial"
  cp -a "$src/." "$build"
  local prefix=$ZIP_PREFIX.partial
  mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include/minizip"
  (
    cd "$build"
    # (Debian's tarball leaves out zlib's win32/ makefiles: the library's
    # sources are compiled as they list them, every function exported)
    $TRIPLET-gcc-posix -O2 -Wall -shared -o "$prefix/bin/zlib1.dll" adler32.c compress.c \
      crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c \
      inftrees.c trees.c uncompr.c zutil.c -Wl,--out-implib,"$prefix/lib/libz.dll.a"
    cp zlib.h zconf.h "$prefix/include/"
    cd contrib/minizip
    $TRIPLET-gcc-posix -O2 -Wall -shared -I"$prefix/include" -o "$prefix/bin/libminizip-1.dll" \
      ioapi.c unzip.c zip.c mztools.c -L"$prefix/lib" -lz \
      -Wl,--out-implib,"$prefix/lib/libminizip.dll.a"
    cp ioapi.h unzip.h zip.h mztools.h crypt.h "$prefix/include/minizip/"
  )
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<PC
prefix=$ZIP_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: $version
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC
  cat >"$prefix/lib/pkgconfig/minizip.pc" <<PC
prefix=$ZIP_PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: minizip
Description: zip and unzip from zlib's contrib/minizip
Version: $version
Requires.private: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir}
PC
  keep_debian_folder "$prefix" "$src"
  mv "$prefix" "$ZIP_PREFIX"
  rm -rf "$build"
}

# --- our program ------------------------------------------------------------

# Folders Wine searches for the DLLs of the program and of the tests.
runtime_dll_dirs() {
  local gcc_dir
  gcc_dir=$(dirname "$($TRIPLET-g++-posix -print-libgcc-file-name)")
  echo "$QT_PREFIX/bin" "$ZIP_PREFIX/bin" "$gcc_dir" "/usr/$TRIPLET/lib"
}

setup_wine() {
  export WINEPREFIX=$CACHE/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
  local dirs=() d
  for d in $(runtime_dll_dirs); do dirs+=("Z:${d//\//\\}"); done
  WINEPATH=$(IFS=';'; echo "${dirs[*]}")
  export WINEPATH
  # Qt Test under Wine writes to the console only when told so; Wine hands
  # WINE-prefixed variables to the program without the prefix.
  export WINEQT_FORCE_STDERR_LOGGING=1
  [[ -d $WINEPREFIX ]] || { log "creating the Wine prefix"; wineboot -i >/dev/null 2>&1 || true; }
  # Wine reports itself as Windows 7 SP1 (what winecfg -v win7 sets), the
  # oldest system the folder is for.
  wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f >/dev/null 2>&1
  log "Wine runs as: $(wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -m1 .)"
  # Windows open inside one Wine desktop, which hands out focus and
  # activation as a Windows shell does; without it, on a bare X screen, a
  # window waits seconds to become active and the window tests run 20 times
  # slower.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  # The tests start their own Wine server, on their virtual screen.
  wineserver -w
}

# The 64-bit build makes the tests too (they run under Wine); the 32-bit one
# only the two programs.
build_program() {
  local targets=()
  if [[ $ARCH == x86_64 ]]; then
    log "building chengxiu.exe, chengxiu-bank.exe and the tests ($ARCH)"
  else
    log "building chengxiu.exe and chengxiu-bank.exe ($ARCH)"
    targets=(--target chengxiu chengxiu-bank)
  fi
  PKG_CONFIG_LIBDIR=$MDB_PREFIX/lib/pkgconfig:$ZIP_PREFIX/lib/pkgconfig PKG_CONFIG_PATH= \
    cmake "${CROSS_CMAKE[@]}" -S "$ROOT" -B "$OUT/cross" \
    -DCMAKE_PREFIX_PATH="$QT_PREFIX;$MDB_PREFIX;$ZIP_PREFIX" -DCHENGXIU_QT_MAJOR=5 \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DCHENGXIU_BENCH=OFF -DCHENGXIU_SAMPLE_BANK_DIR="$LINUX_OUT/program" >/dev/null
  cmake --build "$OUT/cross" -j "$JOBS" "${targets[@]}"
}

# The sample bank is built with the Linux tool (the file is the same), in one
# place for both folders.
LINUX_OUT=$BUILD_BASE/linux
build_sample_bank() {
  log "building the sample bank with the Linux tool"
  cmake -G Ninja -S "$ROOT" -B "$LINUX_OUT" -DCMAKE_BUILD_TYPE=Release \
    -DCHENGXIU_BENCH=OFF >/dev/null
  cmake --build "$LINUX_OUT" -j "$JOBS" --target sample_bank
}

# Runs the Qt Test program $1 (without .exe) once more inside a Wine desktop
# of its own, $2 (WxH) in size, with a task bar as a pupil's Windows has (the
# desktop named "shell"); Qt Test writes its result to the file $3. Wine's
# explorer ends with 0 whatever the program's exit code, so the result is
# read from the totals line: a failure, a crash (no totals) or a skip (the
# desktop was not the size the test needs) fails.
run_at_screen_size() {
  local program=$1 size=$2 result=$3 totals
  rm -f "$result"
  echo "running $(basename "$program") once more in a $size Wine desktop"
  (cd "$(dirname "$program")" && timeout 600 wine explorer "/desktop=shell,$size" \
    "$(winepath -w "$program.exe")" -o "$(winepath -w "$result"),txt" >/dev/null 2>&1) || true
  totals=$( (tr -d '\r' <"$result" | grep -a '^Totals:') 2>/dev/null || true)
  if [[ $totals =~ ^Totals:\ ([0-9]+)\ passed,\ 0\ failed,\ 0\ skipped ]] && ((BASH_REMATCH[1] > 0)); then
    echo "$totals"
    return 0
  fi
  [[ ! -f $result ]] || tr -d '\r' <"$result"
  echo "$(basename "$program") failed in the $size Wine desktop (result: $result)" >&2
  return 1
}

run_tests() {
  if [[ $ARCH != x86_64 ]]; then
    # The kernel of our build and test machines executes no 32-bit x86 code:
    # with Debian's wine32 installed every wine call fails ("Exec format
    # error"). The import check above is what the 32-bit folder gets.
    log "not running the tests of the 32-bit folder: this machine cannot run 32-bit Windows programs (its kernel executes no 32-bit x86 code); the folder is built and checked"
    return 0
  fi
  log "running the tests under Wine (as Windows 7)"
  # The window tests draw on the Windows platform inside a virtual screen.
  # One Wine server for all of them, started on that screen before them
  # (tests that start together otherwise race to start it, and one can hang;
  # a server started without the screen can make no windows). They run in
  # the 1024 x 768 desktop of the prefix; the test of the window on the real
  # screen, which skips there, runs once more on an 800 x 600 desktop.
  local status=0
  xvfb-run -a -s '-screen 0 1024x768x24' bash -c "$(declare -f run_at_screen_size)"'
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 || true
    status=0
    ctest --test-dir "$1" -j "$2" --output-on-failure --output-junit "$3" || status=$?
    run_at_screen_size "$1/tests/app/tst_window_on_screen" 800x600 "$4" || status=1
    wineserver -k || true
    exit "$status"' run-tests "$OUT/cross" "$JOBS" "$OUT/wine-tests.xml" "$OUT/wine-800x600.txt" ||
    status=$?
  return "$status"
}

# --- the folder a school copies ----------------------------------------------

# The DLLs $1 (an .exe or .dll) needs, found in the runtime folders, recursively.
copy_dlls_for() {
  local binary=$1 dest=$2 name dir
  for name in $($TRIPLET-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -f $dest/$name ]] && continue
    for dir in $(runtime_dll_dirs); do
      if [[ -f $dir/$name ]]; then
        cp "$dir/$name" "$dest/"
        copy_dlls_for "$dir/$name" "$dest"
        break
      fi
    done
  done
}

ZIP_NAME=澄岫-${BITS}位.zip

make_folder() {
  local folder=$OUT/澄岫 plugins=$QT_PREFIX/plugins
  log "making $folder"
  rm -rf "$folder" "$OUT/$ZIP_NAME"
  # Ours, as the install rules lay it out (cmake/ProgramFolder.cmake): the
  # programs, the sample bank, the fonts, the leaflet and the template.
  cmake --install "$OUT/cross" --prefix "$folder" >/dev/null
  # Then what the programs need of Qt and mingw.
  mkdir -p "$folder/platforms" "$folder/styles" "$folder/imageformats"
  cp "$plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$plugins/styles/"*.dll "$folder/styles/"
  # a teacher's 图片： may be a JPEG or a GIF (BMP is built into Qt)
  cp "$plugins/imageformats/qjpeg.dll" "$plugins/imageformats/qgif.dll" "$folder/imageformats/"
  local binary
  for binary in "$folder"/*.exe "$folder"/*/*.dll; do
    copy_dlls_for "$binary" "$folder"
  done
  $TRIPLET-strip "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
  # Python's zipfile marks the names as UTF-8, so Windows shows 澄岫 and
  # 使用说明.txt as they are (Info-ZIP's zip leaves the mark off)
  (cd "$OUT" && python3 -m zipfile -c "$ZIP_NAME" 澄岫)
  log "done: $folder ($(du -sh "$folder" | cut -f1)), $OUT/$ZIP_NAME ($(du -h "$OUT/$ZIP_NAME" | cut -f1))"
}

# Every .exe and .dll of the folder loads on Windows 7 SP1: what Wine cannot
# prove (it is not Windows 7's loader and DLLs), read from the files' imports.
check_folder() {
  log "checking the folder's imports against Windows 7 SP1"
  local test_log=$OUT/imports-check-test.log
  python3 "$ROOT/scripts/windows-imports-check-test.py" >"$test_log" 2>&1 ||
    { cat "$test_log" >&2; exit 1; }
  python3 "$ROOT/scripts/windows-imports-check.py" --arch "$ARCH" "$OUT/澄岫"
}

main() {
  install_packages
  build_cross_qt
  build_libmdb
  build_minizip
  if [[ $ARCH == x86_64 ]]; then setup_wine; fi
  build_program
  build_sample_bank
  make_folder
  check_folder
  run_tests
}

main "$@"

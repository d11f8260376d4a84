#!/usr/bin/env bash
# Builds the Windows folder build-windows/澄岫/ (and 澄岫.zip beside it) on Debian,
# cross-compiled with mingw-w64, and runs the tests under Wine. Run as root on a
# fresh machine: it installs what is missing. The cross Qt and libmdb are built
# once into a cache outside the work tree, keyed by version, and reused.
#
#   CHENGXIU_WINDOWS_CACHE   cache folder (default /var/cache/chengxiu-windows)
#   CHENGXIU_WINDOWS_BUILD   build folder (default build-windows in the tree)
#   CHENGXIU_DEBIAN_MIRROR   where the source packages come from
#   JOBS                     parallel jobs (default: all cores)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${CHENGXIU_WINDOWS_CACHE:-/var/cache/chengxiu-windows}
OUT=${CHENGXIU_WINDOWS_BUILD:-$ROOT/build-windows}
MIRROR=${CHENGXIU_DEBIAN_MIRROR:-http://deb.debian.org/debian}
JOBS=${JOBS:-$(nproc)}
TRIPLET=x86_64-w64-mingw32
TOOLCHAIN=$ROOT/cmake/mingw-w64.cmake
# What every CMake build for Windows here is configured with: mingw, Release,
# and the host's Qt tools (moc, rcc) for the cross Qt and for our code.
CROSS_CMAKE=(-G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
MDB_VERSION=1.0.1

log() { printf '\n== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

# --- what the machine needs -------------------------------------------------

install_packages() {
  local wanted=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
    wine wine64 xvfb xauth python3 dpkg-dev build-essential cmake ninja-build pkg-config
    autoconf automake libtool bison flex qt6-base-dev qt6-base-dev-tools mdbtools-dev
    fonts-arphic-uming fonts-arphic-ukai fonts-dejavu-core)
  local missing=() p
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return
  log "installing ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# apt with a source list of our own, so the machine's apt sources stay as they are
own_apt() {
  local dir=$CACHE/apt
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$dir/sources.list" <<LIST
deb-src [signed-by=$keyring] $MIRROR bookworm main
deb-src [signed-by=$keyring] $MIRROR trixie main
LIST
  apt-get -o Dir::Etc::SourceList="$dir/sources.list" \
    -o Dir::Etc::SourceParts="$dir/sources.list.d" \
    -o Dir::State::Lists="$dir/lists" \
    -o Dir::Cache="$dir/cache" "$@"
}

# Downloads (and unpacks) source package $1 into folder $3; $2 as below.
download_source() {
  local wanted=$1 mode=$2 download=$3
  compgen -G "$CACHE/apt/lists/*Sources*" >/dev/null || own_apt update -q >&2
  if [[ $mode == --tar-only ]]; then
    (cd "$download" && own_apt source -q --tar-only "$wanted" >&2 && tar xf ./*.orig.tar.*)
  else
    (cd "$download" && own_apt source -q "$wanted" >&2)
  fi
}

# Unpacks source package $1 (an apt-get source argument: name=version or
# name/suite) whose upstream version is $2 into $CACHE/src; prints the folder.
# With $3 = --tar-only only the upstream tarball is fetched (the mirror may not
# serve a suite's .dsc; apt still checks the tarball against the signed index).
fetch_source() {
  local wanted=$1 upstream=$2 mode=${3:-} package=${1%%[=/]*}
  local dir=$CACHE/src/$package-$upstream download=$CACHE/src/download-$package
  if [[ ! -f $dir/.unpacked ]]; then
    log "fetching the source of $wanted" >&2
    rm -rf "$dir" "$download"
    mkdir -p "$download"
    chown _apt "$download" 2>/dev/null || true
    if ! download_source "$wanted" "$mode" "$download"; then
      # the index kept in the cache may be older than the mirror
      own_apt update -q >&2
      download_source "$wanted" "$mode" "$download"
    fi
    local unpacked
    unpacked=$(find "$download" -mindepth 1 -maxdepth 1 -type d -name "$package-$upstream*")
    [[ -n $unpacked ]] || { echo "the source of $wanted is not version $upstream" >&2; exit 1; }
    mv "$unpacked" "$dir"
    rm -rf "$download"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# --- the cross Qt -----------------------------------------------------------

host_qt_version() { dpkg-query -W -f='${Version}' qt6-base-dev; }

build_cross_qt() {
  local version upstream
  version=$(host_qt_version)
  upstream=${version%%+*}
  upstream=${upstream%%-*}
  QT_PREFIX=$CACHE/qt-$upstream-mingw
  [[ -f $QT_PREFIX/lib/cmake/Qt6/Qt6Config.cmake ]] && return
  local src build=$CACHE/build/qt-$upstream
  src=$(fetch_source "qt6-base=$version" "$upstream")
  log "building Qt $upstream for Windows (once; about 35 minutes on 2 cores)"
  rm -rf "$QT_PREFIX.partial"
  # An interrupted build carries on where it stopped.
  [[ -f $build/build.ninja ]] || cmake "${CROSS_CMAKE[@]}" -S "$src" -B "$build" \
    -DCMAKE_INSTALL_PREFIX="$QT_PREFIX.partial" \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_dbus=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_icu=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sql_sqlite=OFF
  cmake --build "$build" -j "$JOBS"
  cmake --install "$build"
  mv "$QT_PREFIX.partial" "$QT_PREFIX"
  rm -rf "$build"
}

# --- libmdb -----------------------------------------------------------------

# libmdb as a static library, built against the iconv interface of
# windows/iconv/iconv.h. Only the interface is baked in: the program links our
# iconv itself (the chengxiu_iconv library), so a change to it never calls for
# a new libmdb.
build_libmdb() {
  MDB_PREFIX=$CACHE/mdbtools-$MDB_VERSION-mingw
  [[ -f $MDB_PREFIX/lib/pkgconfig/libmdb.pc ]] && return
  local src build=$CACHE/build/mdbtools-$MDB_VERSION
  src=$(fetch_source mdbtools/trixie "$MDB_VERSION" --tar-only)
  log "building libmdb $MDB_VERSION for Windows (once; about 2 minutes)"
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
  mv "$MDB_PREFIX.partial" "$MDB_PREFIX"
  sed -i "s|$MDB_PREFIX.partial|$MDB_PREFIX|g" "$MDB_PREFIX/lib/pkgconfig/"*.pc
  rm -rf "$build"
}

# --- our program ------------------------------------------------------------

# Folders Wine searches for the DLLs of the program and of the tests.
runtime_dll_dirs() {
  local gcc_dir
  gcc_dir=$(dirname "$($TRIPLET-g++-posix -print-libgcc-file-name)")
  echo "$QT_PREFIX/bin" "$gcc_dir" "/usr/$TRIPLET/lib"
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
  # Windows open inside one Wine desktop, which hands out focus and
  # activation as a Windows shell does; without it, on a bare X screen, a
  # window waits seconds to become active and the window tests run 20 times
  # slower.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  # The tests start their own Wine server, on their virtual screen.
  wineserver -w
}

build_program() {
  log "building chengxiu.exe, chengxiu-bank.exe and the tests"
  PKG_CONFIG_LIBDIR=$MDB_PREFIX/lib/pkgconfig PKG_CONFIG_PATH= \
    cmake "${CROSS_CMAKE[@]}" -S "$ROOT" -B "$OUT/cross" \
    -DCMAKE_PREFIX_PATH="$QT_PREFIX;$MDB_PREFIX" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DCHENGXIU_BENCH=OFF >/dev/null
  cmake --build "$OUT/cross" -j "$JOBS"
}

# The sample bank is built with the Linux tool (the file is the same).
build_sample_bank() {
  log "building the sample bank with the Linux tool"
  cmake -G Ninja -S "$ROOT" -B "$OUT/linux" -DCMAKE_BUILD_TYPE=Release \
    -DCHENGXIU_BENCH=OFF >/dev/null
  cmake --build "$OUT/linux" -j "$JOBS" --target sample_bank
}

run_tests() {
  log "running the tests under Wine"
  # The window tests draw on the Windows platform inside a virtual screen.
  # One Wine server for all of them, started on that screen before them
  # (tests that start together otherwise race to start it, and one can hang;
  # a server started without the screen can make no windows).
  local status=0
  xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 || true
    status=0
    ctest --test-dir "$1" -j "$2" --output-on-failure --output-junit "$3" || status=$?
    wineserver -k || true
    exit "$status"' run-tests "$OUT/cross" "$JOBS" "$OUT/wine-tests.xml" || status=$?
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

make_folder() {
  local folder=$OUT/澄岫 plugins=$QT_PREFIX/plugins
  log "making $folder"
  rm -rf "$folder" "$OUT/澄岫.zip"
  mkdir -p "$folder/platforms" "$folder/styles" "$folder/fonts"
  cp "$OUT/cross/program/chengxiu.exe" "$OUT/cross/tools/bank/chengxiu-bank.exe" "$folder/"
  cp "$plugins/platforms/qwindows.dll" "$folder/platforms/"
  cp "$plugins/styles/"*.dll "$folder/styles/"
  local binary
  for binary in "$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll; do
    copy_dlls_for "$binary" "$folder"
  done
  $TRIPLET-strip "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
  cp /usr/share/fonts/truetype/arphic/ukai.ttc /usr/share/fonts/truetype/arphic/uming.ttc \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    "$folder/fonts/"
  cp /usr/share/doc/fonts-arphic-uming/copyright "$folder/fonts/AR-PL-UMing-copyright.txt"
  cp /usr/share/doc/fonts-arphic-ukai/copyright "$folder/fonts/AR-PL-UKai-copyright.txt"
  cp /usr/share/doc/fonts-dejavu-core/copyright "$folder/fonts/DejaVu-copyright.txt"
  cp "$OUT/linux/program/data.dat" "$folder/data.dat"
  sed 's/$/\r/' "$ROOT/sample/data.ini" >"$folder/data.ini"
  sed 's/$/\r/' "$ROOT/windows/使用说明.txt" >"$folder/使用说明.txt"
  # Python's zipfile marks the names as UTF-8, so Windows shows 澄岫 and
  # 使用说明.txt as they are (Info-ZIP's zip leaves the mark off)
  (cd "$OUT" && python3 -m zipfile -c 澄岫.zip 澄岫)
  log "done: $folder ($(du -sh "$folder" | cut -f1)), $OUT/澄岫.zip ($(du -h "$OUT/澄岫.zip" | cut -f1))"
}

main() {
  install_packages
  build_cross_qt
  build_libmdb
  setup_wine
  build_program
  build_sample_bank
  make_folder
  run_tests
}

main "$@"

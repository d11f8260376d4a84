#!/usr/bin/env bash
# Builds the Linux folder a school copies, with its .tar.gz and a .deb, inside
# a Debian 11 (bullseye, glibc 2.31) root made with debootstrap, so that the
# programs run on NOI Linux 2.0 (Ubuntu 20.04), Kylin, Debian 11 and later,
# Ubuntu 20.04 and later. Qt 5.15 and libmdb are built from Debian's source
# packages, with Debian's patch series applied, once into a cache outside the
# work tree, keyed by Debian version and architecture; the arm64 folder is
# cross-built in the same root with Debian's cross compiler and tested under
# qemu-user. Run as root on Debian 12: it installs what is missing.
#
#   bash scripts/linux.sh           x86-64: build-linux/澄岫/, its .tar.gz and .deb
#   bash scripts/linux.sh --arm64   arm64: build-linux-arm64/澄岫/, .tar.gz and .deb
#                                   (needs the x86-64 build's sample bank: it
#                                   builds that first when it is missing)
#
#   CHENGXIU_LINUX_CACHE     cache folder (default /var/cache/chengxiu-linux)
#   CHENGXIU_LINUX_BUILD     build folder (default build-linux in the tree; the
#                            arm64 build goes to the same name with -arm64)
#   CHENGXIU_DEBIAN_MIRROR   Debian mirror for the root and the source packages
#                            (default: that of this machine's own apt sources)
#   CHENGXIU_APT_WAIT        how long to wait for another apt run that holds
#                            apt's or dpkg's lock, in seconds (default 600)
#   JOBS                     parallel jobs (default: the cores, at most 6)
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The helpers both folder scripts share: log lines, apt and its locks, Debian
# source packages and their patch series.
# shellcheck source=scripts/debian-common.sh
source "$ROOT/scripts/debian-common.sh"
CACHE=${CHENGXIU_LINUX_CACHE:-/var/cache/chengxiu-linux}
BUILD_BASE=${CHENGXIU_LINUX_BUILD:-$ROOT/build-linux}
cores=$(nproc)
JOBS=${JOBS:-$((cores < 6 ? cores : 6))}
APT_WAIT=${CHENGXIU_APT_WAIT:-600}
# The release the folder is built on: the oldest C library it needs is this
# one's (docs/linux.md says why).
SUITE=bullseye
# Debian's source packages built in that root, with Debian's patch series
# applied (docs/linux.md says why these versions). A new Debian version is a
# new cache entry: the cache is keyed by it.
QT_DEBIAN=5.15.8+dfsg-11+deb12u3 # qtbase-opensource-src, bookworm
MDB_DEBIAN=1.0.1-0.1 # mdbtools, trixie
# bullseye's CMake is 3.18, older than CMakeLists.txt asks for
CMAKE_DEBIAN=3.25.1-1 # cmake, bookworm
# Qt's Chinese translation of its own texts, of the same Qt version (bullseye's
# 5.15.2 has no qtbase_zh_CN.qm yet); a package of data, taken as it is.
QT_L10N_DEBIAN=5.15.8-2 # qttranslations5-l10n, bookworm

usage() {
  echo "usage: bash scripts/linux.sh [--arm64]" >&2
  exit 2
}

case ${1:-} in
  '') ARCH=x86_64 DEB_ARCH=amd64 OUT=$BUILD_BASE ;;
  --arm64) ARCH=aarch64 DEB_ARCH=arm64 OUT=$BUILD_BASE-arm64 ;;
  *) usage ;;
esac
(($# <= 1)) || usage
TRIPLET=$ARCH-linux-gnu
# The root, keyed by what it is made of: a change to that (its apt sources,
# say) is a new number, and so a new root.
ROOT_RECIPE=2
ROOTFS=$CACHE/$SUITE-root-$ROOT_RECIPE
# What the root's programs are found under, inside it.
ROOT_PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
NAME_ARCH=$([[ $ARCH == x86_64 ]] && echo x86-64 || echo arm64)
TARBALL=澄岫-Linux-$NAME_ARCH.tar.gz

# --- one run at a time for each build --------------------------------------------

# Takes lock file $1 (the x86-64 and the arm64 runs share the root and the
# CMake build; a second run of the same architecture would build into the
# same folders), kept until release_lock or the run's end: waits for another
# run that holds it, saying once what for ($2), up to three hours. The lock's
# descriptor is left in LOCK_FD.
hold_lock() {
  local file=$1 what=$2 fd
  exec {fd}>"$file"
  LOCK_FD=$fd
  flock -n "$fd" && return
  log "waiting for another run of scripts/linux.sh, which is $what"
  flock -w 10800 "$fd" || { echo "another run of scripts/linux.sh is still $what after three hours" >&2; exit 1; }
  log "the other run has finished $what"
}

release_lock() { exec {LOCK_FD}>&-; }

# --- what the machine needs -------------------------------------------------

install_packages() {
  # (gcc for the check's own test; x11-utils for xwininfo, which finds the
  # copied folder's window)
  local wanted=(debootstrap debian-archive-keyring qemu-user-static dpkg-dev binutils
    python3 gcc libc6-dev xvfb xauth x11-utils util-linux)
  install_missing "${wanted[@]}"
}

# Whether Debian mirror $1 serves suite $2 (its Release file downloads).
serves_suite() {
  local tmp rc=0
  tmp=$(mktemp)
  /usr/lib/apt/apt-helper download-file "$1/dists/$2/Release" "$tmp" >/dev/null 2>&1 || rc=1
  rm -f "$tmp"
  return "$rc"
}

# The Debian mirror for the $SUITE root: the machine's own, where it still
# serves $SUITE, else Debian's archive of old releases.
root_mirror() {
  if [[ -n ${CHENGXIU_DEBIAN_MIRROR:-} ]]; then
    echo "$CHENGXIU_DEBIAN_MIRROR"
    return
  fi
  local mirror candidate
  mirror=$(machine_mirror_for "$(machine_codename)" | head -n1)
  for candidate in "${mirror:-http://deb.debian.org/debian}" http://archive.debian.org/debian; do
    if serves_suite "$candidate" "$SUITE"; then
      echo "$candidate"
      return
    fi
  done
  echo "no Debian mirror serves $SUITE (tried ${mirror:-http://deb.debian.org/debian} and" \
    "http://archive.debian.org/debian): set CHENGXIU_DEBIAN_MIRROR" >&2
  exit 1
}

# --- the bullseye root --------------------------------------------------------

# What the root has installed, by architecture: the build tools, what Qt's xcb
# platform and fontconfig build on, what libmdb's build needs, what the tests
# draw with.
ROOT_TOOLS=(build-essential g++ ninja-build pkg-config perl python3 file patchelf
  autoconf automake libtool bison flex gawk gettext autopoint
  fontconfig fonts-arphic-ukai fonts-arphic-uming fonts-dejavu-core
  xauth locales)
ROOT_LIBS=(libc6-dev zlib1g-dev libfontconfig1-dev libfreetype6-dev libx11-dev libx11-xcb-dev
  libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev libxcb-randr0-dev
  libxcb-render-util0-dev libxcb-render0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev
  libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-xinput-dev libxcb-xkb-dev
  libxkbcommon-dev libxkbcommon-x11-dev libminizip-dev)
ROOT_CROSS=(gcc-aarch64-linux-gnu g++-aarch64-linux-gnu binutils-aarch64-linux-gnu)

# Runs the command line $@ inside the root, in a mount namespace of its own
# (the mounts go when it ends, whatever way it ends): /dev, /proc, the cache,
# the work tree and the build folders at their own paths. With ROOT_BINFMT
# set (a binfmt_misc registration line), also in a user and PID namespace of
# its own with its own binfmt_misc (Linux 6.7 and later), in which that
# registration runs foreign programs: arm64 programs started as they are (the
# folder's tool, command by command) run under qemu-user. The machine's own
# binfmt_misc stays as it is.
in_root() {
  local namespaces=(--mount --propagation private)
  [[ -z ${ROOT_BINFMT:-} ]] || namespaces=(--user --map-root-user --mount --propagation private
    --pid --fork --mount-proc)
  mkdir -p "$ROOTFS$CACHE" "$ROOTFS$ROOT" "$BUILD_BASE" "$OUT" "$ROOTFS$BUILD_BASE" "$ROOTFS$OUT"
  unshare "${namespaces[@]}" -- bash -euc '
    rootfs=$1 cache=$2 tree=$3 base=$4 out=$5 path=$6 jobs=$7 binfmt=$8
    shift 8
    if [[ -n $binfmt ]]; then
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
      echo "$binfmt" >/proc/sys/fs/binfmt_misc/register
    fi
    mount --rbind /dev "$rootfs/dev"
    mount -t proc proc "$rootfs/proc"
    mount --bind "$cache" "$rootfs$cache"
    mount --bind "$tree" "$rootfs$tree"
    mount --bind "$base" "$rootfs$base"
    mount --bind "$out" "$rootfs$out"
    exec chroot "$rootfs" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH="$path" JOBS="$jobs" \
      TERM=dumb "$@"' in-root "$ROOTFS" "$CACHE" "$ROOT" "$BUILD_BASE" "$OUT" "$ROOT_PATH" "$JOBS" \
    "${ROOT_BINFMT:-}" "$@"
}

# qemu-user for arm64 programs, as Debian's qemu-user-static registers it
# (F: the interpreter is opened now, so it serves inside the root too).
QEMU_AARCH64_BINFMT=':qemu-aarch64:M::\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-aarch64-static:F'

# Runs bash script $1 inside the root, with arguments $2...
in_root_bash() {
  local script=$1
  shift
  in_root bash -euo pipefail -c "$script" in-root "$@"
}

# apt-get inside the root. Only make_root runs it, holding the root's lock:
# no other apt runs in the root meanwhile (another run of this script, the
# other architecture, waits for that lock).
root_apt() { in_root apt-get "$@"; }

# The root's apt sources: $SUITE and its updates. Not $SUITE-security: the
# security mirror our machines reach serves no arm64 packages (404), and a
# multiarch root needs the same version of a library for both architectures.
# It changes nothing the folder ships: bullseye-security's updates of what the
# root builds with are the C library, zlib, FreeType and libX11, all of which
# the folder takes from the school's own system (linux/base-libraries.txt);
# the X11 libraries the folder copies have none.
write_root_sources() {
  local dir=$1 mirror=$2
  printf 'deb %s %s main\n' "$mirror" "$SUITE" "$mirror" "$SUITE-updates" >"$dir/etc/apt/sources.list"
  log "the root's apt sources: $(one_line "$(cat "$dir/etc/apt/sources.list")")"
}

# The root itself: a minimal $SUITE made with debootstrap from the Debian
# mirror, once (made in a .partial folder, so an interrupted one is made anew).
make_root() {
  hold_lock "$CACHE/.lock-root" "setting up the $SUITE root"
  if [[ ! -f $ROOTFS/.made ]]; then
    local mirror
    mirror=$(root_mirror)
    log "making a Debian $SUITE root with debootstrap from $mirror (once; a few minutes)"
    rm -rf "$ROOTFS" "$ROOTFS.partial"
    nice -n 10 debootstrap --variant=minbase --arch=amd64 \
      --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$SUITE" "$ROOTFS.partial" "$mirror" \
      >"$CACHE/debootstrap.log" 2>&1 || { tail -n 20 "$CACHE/debootstrap.log" >&2; exit 1; }
    write_root_sources "$ROOTFS.partial" "$mirror"
    # (the root's own services never start: it only builds)
    printf '#!/bin/sh\nexit 101\n' >"$ROOTFS.partial/usr/sbin/policy-rc.d"
    chmod 755 "$ROOTFS.partial/usr/sbin/policy-rc.d"
    touch "$ROOTFS.partial/.made"
    mv "$ROOTFS.partial" "$ROOTFS"
  fi
  root_packages
  release_lock
}

# What the root lacks of the packages it needs for $ARCH, installed.
root_packages() {
  local wanted=("${ROOT_TOOLS[@]}" "${ROOT_LIBS[@]}") p missing=()
  if [[ $ARCH == aarch64 ]]; then
    if ! in_root dpkg --print-foreign-architectures | grep -qx arm64; then
      in_root dpkg --add-architecture arm64
    fi
    # (the C++ runtime for arm64 too: the tests run under qemu-user)
    wanted+=("${ROOT_CROSS[@]}" libc6:arm64 libstdc++6:arm64)
    for p in "${ROOT_LIBS[@]}"; do wanted+=("$p:arm64"); done
  fi
  for p in "${wanted[@]}"; do
    in_root dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return
  log "installing into the $SUITE root: ${missing[*]}"
  root_apt update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive root_apt install -y -q --no-install-recommends "${missing[@]}" \
    >"$CACHE/root-apt.log" 2>&1 || { tail -n 30 "$CACHE/root-apt.log" >&2; exit 1; }
  log "the root: Debian $(cat "$ROOTFS/etc/debian_version"), glibc $(in_root ldd --version | head -n1 | awk '{print $NF}'), $(in_root g++ --version | head -n1)"
}

# --- Debian's source packages ---------------------------------------------------
# (fetched and unpacked on this machine by scripts/debian-common.sh's
# fetch_source; own_apt also reads bookworm's binary index, for the
# translations below)
OWN_APT_BINARY_SUITES=bookworm

# Bookworm's qttranslations5-l10n unpacked into the cache (apt checks the
# package against the signed index); QT_L10N_DIR is its translations folder.
fetch_translations() {
  local dir download
  dir=$CACHE/qttranslations5-l10n-$(version_key "$QT_L10N_DEBIAN")
  QT_L10N_DIR=$dir/usr/share/qt5/translations
  [[ -f $QT_L10N_DIR/qtbase_zh_CN.qm ]] && return
  log "fetching Debian's qttranslations5-l10n $QT_L10N_DEBIAN (Qt's Chinese texts)"
  download=$CACHE/src/download-qttranslations5-l10n
  rm -rf "$dir" "$download"
  mkdir -p "$download"
  chown _apt "$download" 2>/dev/null || true
  compgen -G "$CACHE/apt/lists/*_bookworm_main_binary-*_Packages" >/dev/null || own_apt update -q >/dev/null
  (cd "$download" && own_apt download -q "qttranslations5-l10n=$QT_L10N_DEBIAN" >/dev/null) ||
    { echo "the Debian mirror has no qttranslations5-l10n $QT_L10N_DEBIAN: set the new version at the top of scripts/linux.sh" >&2; exit 1; }
  dpkg-deb -x "$download"/qttranslations5-l10n_*.deb "$dir"
  rm -rf "$download"
}

# --- CMake for the root -------------------------------------------------------

# bookworm's CMake built in the root, with its own bundled libraries.
build_cmake() {
  local key
  key=$(version_key "$CMAKE_DEBIAN")
  CMAKE_PREFIX=$CACHE/cmake-$key-$SUITE
  ROOT_CMAKE=$CMAKE_PREFIX/bin/cmake ROOT_CTEST=$CMAKE_PREFIX/bin/ctest
  [[ -f $CMAKE_PREFIX/.built ]] && return
  hold_lock "$CACHE/.lock-cmake" "building CMake"
  [[ -f $CMAKE_PREFIX/.built ]] && return
  local src build=$CACHE/build/cmake-$key
  src=$(fetch_source cmake "$CMAKE_DEBIAN")
  log "building CMake $CMAKE_DEBIAN in the $SUITE root (once; about 4 minutes on 6 cores; log: $build/build.log)"
  rm -rf "$build" "$CMAKE_PREFIX"
  mkdir -p "$build"
  in_root_bash '
    cd "$2"
    nice -n 10 "$1/bootstrap" --prefix="$3" --parallel="$JOBS" --no-qt-gui -- \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_USE_OPENSSL=OFF -DBUILD_TESTING=OFF -DBUILD_CursesDialog=OFF
    nice -n 10 make -j "$JOBS"
    make install' "$src" "$build" "$CMAKE_PREFIX" >"$build/build.log" 2>&1 ||
    { tail -n 30 "$build/build.log" >&2; exit 1; }
  keep_debian_folder "$CMAKE_PREFIX" "$src"
  touch "$CMAKE_PREFIX/.built"
  rm -rf "$build"
  release_lock
}

# --- Qt -------------------------------------------------------------------------

# Qt's Core, Gui, Widgets and Test with the xcb platform (X11, and XWayland on
# a Wayland desktop) and the offscreen one (the bank tool draws without a
# screen); zlib, FreeType and fontconfig are the system's (every desktop has
# them), PCRE2, HarfBuzz, libpng, libjpeg and double-conversion are Qt's own
# copies, built into its libraries. No OpenGL, D-Bus, ICU (Qt's own codecs
# read GBK and GB18030), GLib, network, SQL, XML module, printing to CUPS or
# input devices beyond X11's.
build_qt() {
  local key
  key=$(version_key "$QT_DEBIAN")
  QT_PREFIX=$CACHE/qt-$key-$SUITE-$ARCH
  [[ -f $QT_PREFIX/.built ]] && return
  hold_lock "$CACHE/.lock-qt-$ARCH" "building Qt for $ARCH"
  [[ -f $QT_PREFIX/.built ]] && return
  local options=(-opensource -confirm-license -release -shared -prefix "$QT_PREFIX"
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-glib -no-gtk -no-cups -no-openssl
    -fontconfig -system-freetype -system-zlib
    -qt-harfbuzz -qt-pcre -qt-libpng -qt-libjpeg -qt-doubleconversion
    -xcb -xkbcommon -no-libudev -no-evdev -no-libinput -no-mtdev -no-tslib
    -no-linuxfb -no-eglfs -no-kms -no-gbm -no-directfb -no-vulkan -no-journald -no-syslog
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-concurrent
    -no-feature-sessionmanager -no-feature-vnc)
  local env=()
  if [[ $ARCH == x86_64 ]]; then
    options+=(-platform linux-g++)
  else
    # the root's compilers for arm64, its arm64 libraries through pkg-config
    # (Qt's configure wants a sysroot named for that: the root itself, "/")
    options+=(-platform linux-g++ -xplatform linux-aarch64-gnu-g++ -pkg-config)
    env=(PKG_CONFIG_LIBDIR=/usr/lib/$TRIPLET/pkgconfig:/usr/share/pkgconfig PKG_CONFIG_SYSROOT_DIR=/)
  fi
  local src build=$CACHE/build/qt-$key-$ARCH
  src=$(fetch_source qtbase-opensource-src "$QT_DEBIAN")
  mkdir -p "$build"
  if [[ ! -f $build/Makefile ]]; then
    log "configuring Qt $QT_DEBIAN for $ARCH in the $SUITE root (log: $build/configure.log)"
    in_root_bash 'cd "$1"; shift; env "$@"' "$build" "${env[@]}" nice -n 10 "$src/configure" "${options[@]}" \
      >"$build/configure.log" 2>&1 || { tail -n 40 "$build/configure.log" >&2; exit 1; }
    grep -E '^(  )?(XCB|xkbcommon|Fontconfig|FreeType|HarfBuzz|PCRE2|ICU|  Using system)' \
      "$build/configure.log" | sed 's/^/   /' || true
  fi
  [[ -f $build/make.log ]] && forget_last_outputs "$build" '*.so*'
  log "building Qt $QT_DEBIAN for $ARCH (once; about 5 minutes on 6 cores, an hour on 2; log: $build/make.log)"
  echo "== make started $(date -u '+%F %T')" >>"$build/make.log"
  in_root_bash 'cd "$1"; nice -n 10 make -j "$JOBS"' "$build" >>"$build/make.log" 2>&1 ||
    { tail -n 40 "$build/make.log" >&2; exit 1; }
  echo "== make finished $(date -u '+%F %T')" >>"$build/make.log"
  in_root_bash 'cd "$1"; make install' "$build" >"$build/install.log" 2>&1 ||
    { tail -n 40 "$build/install.log" >&2; exit 1; }
  mkdir -p "$QT_PREFIX/build-logs"
  cp "$build/configure.log" "$build/make.log" "$QT_PREFIX/build-logs/"
  keep_debian_folder "$QT_PREFIX" "$src"
  touch "$QT_PREFIX/.built"
  rm -rf "$build"
  release_lock
}

# --- libmdb -----------------------------------------------------------------

# libmdb as a static library (in the programs, no file of its own), with the
# C library's iconv and without GLib (libmdb's own small replacement).
build_libmdb() {
  local key
  key=$(version_key "$MDB_DEBIAN")
  MDB_PREFIX=$CACHE/mdbtools-$key-$SUITE-$ARCH
  [[ -f $MDB_PREFIX/lib/pkgconfig/libmdb.pc ]] && return
  hold_lock "$CACHE/.lock-mdbtools-$ARCH" "building libmdb for $ARCH"
  [[ -f $MDB_PREFIX/lib/pkgconfig/libmdb.pc ]] && return
  local src build=$CACHE/build/mdbtools-$key-$ARCH host=()
  src=$(fetch_source mdbtools "$MDB_DEBIAN")
  log "building libmdb $MDB_DEBIAN for $ARCH in the $SUITE root (once; about a minute)"
  rm -rf "$build" "$MDB_PREFIX.partial"
  mkdir -p "$build"
  cp -a "$src/." "$build/src"
  [[ $ARCH == x86_64 ]] || host=(--host="$TRIPLET")
  in_root_bash '
    cd "$1/src"
    prefix=$2
    shift 2
    autoreconf -fi >/dev/null 2>&1
    ./configure -q "$@" --prefix="$prefix" --disable-shared --enable-static --disable-glib \
      --disable-man CFLAGS="-O2 -fPIC"
    grep -q "MDBTOOLS_H_HAVE_ICONV_H 1" include/mdbtools.h || { echo "libmdb was configured without iconv" >&2; exit 1; }
    make -s -j "$JOBS" -C src/libmdb
    make -s -C src/libmdb install
    make -s -C include install
    make -s install-pkgconfigDATA' "$build" "$MDB_PREFIX.partial" "${host[@]}" \
    >"$build/build.log" 2>&1 || { tail -n 30 "$build/build.log" >&2; exit 1; }
  keep_debian_folder "$MDB_PREFIX.partial" "$src"
  mv "$MDB_PREFIX.partial" "$MDB_PREFIX"
  sed -i "s|$MDB_PREFIX.partial|$MDB_PREFIX|g" "$MDB_PREFIX/lib/pkgconfig/"*.pc
  rm -rf "$build"
  release_lock
}

# --- our program ------------------------------------------------------------

# Configures and builds our code in the root into $OUT/build: x86-64 the
# programs, the sample bank and the tests, arm64 the programs and the tests
# (run under qemu-user). The programs find their libraries in lib/ beside
# them ($ORIGIN/lib).
build_program() {
  local args=(-G Ninja -Wno-dev -S "$ROOT" -B "$OUT/build" -DCMAKE_BUILD_TYPE=Release
    -DCHENGXIU_QT_MAJOR=5 -DCMAKE_PREFIX_PATH="$QT_PREFIX;$MDB_PREFIX" -DCHENGXIU_BENCH=OFF
    -DCHENGXIU_QT_TRANSLATIONS_DIR="$QT_L10N_DIR" -DCHENGXIU_SCHOOL_FOLDER=ON
    -DCMAKE_INSTALL_RPATH='$ORIGIN/lib')
  if [[ $ARCH == aarch64 ]]; then
    cp /usr/bin/qemu-aarch64-static "$ROOTFS/usr/local/bin/"
    args+=(-DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/linux-aarch64.cmake"
      -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/local/bin/qemu-aarch64-static
      -DCHENGXIU_SAMPLE_BANK_DIR="$BUILD_BASE/build/program")
  fi
  log "building chengxiu, chengxiu-bank and the tests for $ARCH in the $SUITE root"
  in_root env PKG_CONFIG_LIBDIR="$MDB_PREFIX/lib/pkgconfig:/usr/lib/$TRIPLET/pkgconfig:/usr/share/pkgconfig" \
    "$ROOT_CMAKE" "${args[@]}" >/dev/null
  in_root nice -n 10 "$ROOT_CMAKE" --build "$OUT/build" -j "$JOBS"
}

# The arm64 folder takes the sample bank of the x86-64 build (the file is the
# same): built first when it is missing.
need_sample_bank() {
  [[ $ARCH == aarch64 ]] || return 0
  [[ -f $BUILD_BASE/build/program/data.dat ]] && return
  log "the arm64 folder needs the sample bank of the x86-64 build: running scripts/linux.sh first"
  bash "$ROOT/scripts/linux.sh"
}

# --- the folder a school copies ----------------------------------------------

FOLDER=$OUT/澄岫
# The base list: what the folder takes from the system (the check reads it too).
BASE_LIST=$ROOT/linux/base-libraries.txt
base_libraries() { sed 's/#.*//' "$BASE_LIST" | awk 'NF { print $1 }'; }

# Where the libraries the folder copies are found, as this machine sees them:
# Qt's, then the root's for $ARCH.
library_dirs() {
  echo "$QT_PREFIX/lib" "$ROOTFS/usr/lib/$TRIPLET" "$ROOTFS/lib/$TRIPLET"
}

# Copies into $2 the libraries ELF file $1 needs that the base list does not
# name, recursively; says which were not found.
copy_libraries_for() {
  local binary=$1 dest=$2 name dir found
  for name in $(readelf -d -W "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    grep -qxF "$name" <<<"$BASE" && continue
    [[ -f $dest/$name ]] && continue
    found=''
    for dir in $(library_dirs); do
      if [[ -e $dir/$name ]]; then
        cp -L "$dir/$name" "$dest/$name"
        chmod 644 "$dest/$name"
        copy_libraries_for "$dest/$name" "$dest"
        found=1
        break
      fi
    done
    [[ -n $found ]] || { echo "$(basename "$binary") needs $name, found neither in Qt nor in the root" >&2; exit 1; }
  done
}

make_folder() {
  local plugins=$QT_PREFIX/plugins
  log "making $FOLDER"
  rm -rf "$FOLDER" "$OUT/$TARBALL"
  # Ours, as the install rules lay it out (cmake/ProgramFolder.cmake): the
  # programs, the sample bank, the fonts, the leaflet and the template.
  in_root "$ROOT_CMAKE" --install "$OUT/build" --prefix "$FOLDER" >/dev/null
  # Qt's plugins: X11 (and XWayland), the offscreen screen the bank tool draws
  # on, JPEG and GIF pictures for a teacher's 图片：, the X11 compose keys.
  mkdir -p "$FOLDER/lib" "$FOLDER/plugins/platforms" "$FOLDER/plugins/imageformats" \
    "$FOLDER/plugins/platforminputcontexts"
  cp "$plugins/platforms/libqxcb.so" "$plugins/platforms/libqoffscreen.so" "$FOLDER/plugins/platforms/"
  cp "$plugins/imageformats/libqjpeg.so" "$plugins/imageformats/libqgif.so" "$FOLDER/plugins/imageformats/"
  cp "$plugins/platforminputcontexts/libcomposeplatforminputcontextplugin.so" \
    "$FOLDER/plugins/platforminputcontexts/"
  # Qt finds its plugins beside the program whatever its own build paths were.
  printf '[Paths]\nPrefix=.\nLibraries=lib\nPlugins=plugins\n' >"$FOLDER/qt.conf"
  BASE=$(base_libraries)
  local binary
  for binary in "$FOLDER/chengxiu" "$FOLDER/chengxiu-bank" "$FOLDER"/plugins/*/*.so; do
    copy_libraries_for "$binary" "$FOLDER/lib"
  done
  # Every file finds the folder's libraries from where it lies: the programs
  # in lib/ (their install run path), the libraries beside themselves, the
  # plugins two folders up. Stripped with the root's tools for $ARCH.
  local strip=strip
  [[ $ARCH == x86_64 ]] || strip=$TRIPLET-strip
  in_root_bash '
    folder=$1 strip=$2
    "$strip" --strip-unneeded "$folder/chengxiu" "$folder/chengxiu-bank" "$folder"/lib/*.so* "$folder"/plugins/*/*.so
    for lib in "$folder"/lib/*.so*; do patchelf --set-rpath "\$ORIGIN" "$lib"; done
    for plugin in "$folder"/plugins/*/*.so; do patchelf --set-rpath "\$ORIGIN/../../lib" "$plugin"; done' \
    "$FOLDER" "$strip"
  log "the folder's libraries: $(cd "$FOLDER/lib" && one_line "$(ls)")"
}

# A .tar.gz of the folder, owned by root, as any user unpacks it.
make_tarball() {
  (cd "$OUT" && tar --owner=0 --group=0 --numeric-owner -czf "$TARBALL" 澄岫)
  log "done: $FOLDER ($(du -sh "$FOLDER" | cut -f1)), $OUT/$TARBALL ($(du -h "$OUT/$TARBALL" | cut -f1))"
}

# Every ELF file of the folder loads on the oldest desktop it is for, from
# wherever the folder is: no C library above 2.31, every needed library in the
# folder on the file's own run path or in the base list.
check_folder() {
  log "checking the folder's libraries against the base list (glibc 2.31)"
  local test_log=$OUT/libs-check-test.log
  python3 "$ROOT/scripts/linux-libs-check-test.py" >"$test_log" 2>&1 ||
    { cat "$test_log" >&2; exit 1; }
  python3 "$ROOT/scripts/linux-libs-check.py" --arch "$ARCH" --list "$BASE_LIST" "$FOLDER"
}

# --- the .deb -------------------------------------------------------------------

PROGRAM_VERSION=$(sed -n 's/^project(chengxiu VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
DEB_VERSION=$PROGRAM_VERSION-1
DEB_NAME=chengxiu_${DEB_VERSION}_$DEB_ARCH.deb

# Depends: the packages of the base list (names as Debian 11 and Ubuntu 20.04
# both have them).
DEB_DEPENDS='libc6 (>= 2.31), libstdc++6 (>= 10), libgcc-s1 (>= 10), zlib1g (>= 1:1.2.11), libfreetype6, libfontconfig1, libx11-6, libx11-xcb1, libxcb1, libxcb-render0, libxcb-shm0, xkb-data'

# The folder under /opt/chengxiu, a menu entry with the icon, chengxiu-bank on
# the PATH. The sample bank is kept in /opt/chengxiu/sample-bank/ and copied
# beside the programs by postinst when no bank is there (so an upgrade keeps a
# teacher's bank and its progress), made writable for every user.
make_deb() {
  local stage=$OUT/deb/root size
  log "making $OUT/$DEB_NAME"
  rm -rf "$OUT/deb" "$OUT/$DEB_NAME"
  mkdir -p "$stage/opt" "$stage/DEBIAN" "$stage/usr/bin" "$stage/usr/share/applications" \
    "$stage/usr/share/doc/chengxiu"
  cp -a "$FOLDER" "$stage/opt/chengxiu"
  mkdir "$stage/opt/chengxiu/sample-bank"
  mv "$stage/opt/chengxiu/data.dat" "$stage/opt/chengxiu/data.ini" "$stage/opt/chengxiu/sample-bank/"
  ln -s /opt/chengxiu/chengxiu "$stage/usr/bin/chengxiu"
  ln -s /opt/chengxiu/chengxiu-bank "$stage/usr/bin/chengxiu-bank"
  cp "$ROOT/linux/chengxiu.desktop" "$stage/usr/share/applications/"
  local px
  for px in 16 32 48 256; do
    install -D -m 644 "$ROOT/icon/chengxiu-$px.png" "$stage/usr/share/icons/hicolor/${px}x$px/apps/chengxiu.png"
  done
  cp "$ROOT/linux/deb/copyright" "$stage/usr/share/doc/chengxiu/copyright"
  install -m 755 "$ROOT/linux/deb/postinst" "$ROOT/linux/deb/postrm" "$stage/DEBIAN/"
  find "$stage" -type d -exec chmod 755 {} +
  size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
  sed -e "s/@VERSION@/$DEB_VERSION/" -e "s/@ARCH@/$DEB_ARCH/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$DEB_DEPENDS/" "$ROOT/linux/deb/control.in" >"$stage/DEBIAN/control"
  (cd "$stage" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z |
    xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$OUT/$DEB_NAME" >/dev/null
  log "done: $OUT/$DEB_NAME ($(du -h "$OUT/$DEB_NAME" | cut -f1))"
}

# --- tests --------------------------------------------------------------------

# The tests that start another program through QProcess (the tool's tests
# run chengxiu-bank, the crash-safety tests run savers, the start-up and the
# password tests the program and the tool): under qemu-user such a child
# crashes or hangs at once, mostly or now and then, so on arm64 they are left
# out and tool_commands_under_qemu runs the tool's
# commands itself (docs/linux.md, "What qemu cannot prove").
QEMU_LEFT_OUT='^(tst_startup|tst_password_secrecy|tst_bank_check|tst_bank_commands|tst_bank_parse|tst_bank_progress|tst_bank_render|tst_dropped_file|tst_password_agreement|tst_picture_header|tst_progress_line|tst_qt_messages|tst_kill_while_saving|tst_two_savers|tst_ole_pictures)$'

# x86-64: every test in the root, on Qt's offscreen screen. arm64: the tests
# in the root under qemu-user (CMake's emulator, and the namespace's own
# binfmt_misc for the programs they start), but those above.
run_tests() {
  local what='in the bullseye root' binfmt='' leave_out=()
  if [[ $ARCH == aarch64 ]]; then
    what="in the bullseye root under qemu-aarch64-static (not those that start programs: ${QEMU_LEFT_OUT//|/, })"
    binfmt=$QEMU_AARCH64_BINFMT
    leave_out=(-E "$QEMU_LEFT_OUT")
  fi
  log "running the tests $what"
  ROOT_BINFMT=$binfmt in_root env QT_QPA_PLATFORM=offscreen "$ROOT_CTEST" --test-dir "$OUT/build" \
    -j "$JOBS" --output-on-failure --output-junit "$OUT/tests.xml" "${leave_out[@]}"
}

# arm64: the folder's own tool under qemu-user in the root, command by
# command on the sample questions as a teacher runs it: parse, render, build
# (with a new data.ini), check, info, list, export, progress stored and read
# back, a question file given alone (what dropping it does).
tool_commands_under_qemu() {
  [[ $ARCH == aarch64 ]] || return 0
  log "the folder's chengxiu-bank under qemu-aarch64-static, command by command"
  ROOT_BINFMT=$QEMU_AARCH64_BINFMT in_root_bash '
    tool=$1/chengxiu-bank questions=$2
    work=$(mktemp -d)
    cd "$work"
    cp "$questions" questions.txt
    step() { echo "   chengxiu-bank $*"; "$tool" "$@" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }; }
    step parse questions.txt
    step render questions.txt pictures
    test -f pictures/answers.csv
    mkdir bank
    step build questions.txt -o bank/data.dat
    test -f bank/data.ini
    step check bank/data.dat
    step info bank/data.dat
    step list bank/data.dat
    step export bank/data.dat exported
    step progress bank/data.dat 9
    [[ $("$tool" progress bank/data.dat) == 9 ]] || { echo "the progress did not read back as 9" >&2; exit 1; }
    step questions.txt
    test -f questions-题库/data.dat
    cd / && rm -rf "$work"' "$FOLDER" "$ROOT/sample/questions.txt"
  log "every command of the arm64 tool ran under qemu-user"
}

# The folder copied to another path with a space and Chinese in it starts on
# a virtual screen with no LD_LIBRARY_PATH, and every library it maps that the
# folder has comes from the copy (Qt first of all). arm64: the same under
# qemu-user, with the root's arm64 libraries as the system's.
start_copied_folder() {
  local tmp copy pid maps status=0 runner=()
  tmp=$(mktemp -d /tmp/chengxiu-copy.XXXXXX)
  copy="$tmp/U 盘/澄岫"
  mkdir -p "${copy%/*}"
  cp -a "$FOLDER" "$copy"
  [[ $ARCH == x86_64 ]] || runner=(qemu-aarch64-static -L "$ROOTFS")
  log "the folder copied to $copy: the tool checks its bank, the program starts on Xvfb"
  (cd "$tmp" && env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH "${runner[@]}" "$copy/chengxiu-bank" check "$copy/data.dat")
  maps=$tmp/maps
  xvfb-run -a -s '-screen 0 1366x768x24' bash -c '
    env -u LD_LIBRARY_PATH -u QT_PLUGIN_PATH "${@:3}" "$1/chengxiu" & pid=$!
    for _ in $(seq 60); do
      sleep 1
      kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
      if xwininfo -root -children 2>/dev/null | grep -q "澄岫"; then break; fi
    done
    cat "/proc/$pid/maps" >"$2"
    xwininfo -root -children | grep "澄岫" || { echo "no window of the program" >&2; kill "$pid"; exit 1; }
    kill "$pid"' start "$copy" "$maps" "${runner[@]}" || status=$?
  if ((status == 0)); then
    python3 - "$copy" "$maps" <<'PY' || status=$?
import os, sys
copy, maps = sys.argv[1], sys.argv[2]
mapped = {line.split(None, 5)[5].strip() for line in open(maps) if len(line.split(None, 5)) == 6}
libraries = sorted(p for p in mapped if ".so" in os.path.basename(p))
ours = {n for d in ("lib", "plugins/platforms") for n in os.listdir(os.path.join(copy, d))}
wrong = [p for p in libraries if os.path.basename(p) in ours and not p.startswith(copy + "/")]
qt = [p for p in libraries if "libQt5Core" in p]
print("   mapped from the copy:", ", ".join(os.path.relpath(p, copy) for p in libraries if p.startswith(copy + "/")))
print("   from the system:", ", ".join(os.path.basename(p) for p in libraries if not p.startswith(copy + "/")))
if wrong or not qt or not all(p.startswith(copy + "/") for p in qt):
    print("   libraries of the folder loaded from elsewhere:", ", ".join(wrong or qt or ["no Qt"]), file=sys.stderr)
    sys.exit(1)
PY
  fi
  rm -rf "$tmp"
  ((status == 0)) || { echo "the copied folder did not start as it should" >&2; exit 1; }
  log "the copied folder started, with Qt and every library of its own from the copy"
}

# The .deb installed in the root (Debian 11): the menu entry and the icons are
# there, the bank is written by an ordinary user (nobody) through the tool as
# the program saves its progress, the program starts and runs (offscreen),
# removing keeps the bank, purging moves it to /var/backups/chengxiu/ and says
# so; the root is left without the package.
test_deb() {
  log "installing $DEB_NAME in the bullseye root: the bank written as an ordinary user, then remove and purge"
  mkdir -p "$ROOTFS/tmp/deb"
  cp "$OUT/$DEB_NAME" "$ROOTFS/tmp/deb/"
  local emulator=''
  [[ $ARCH == x86_64 ]] || emulator=/usr/local/bin/qemu-aarch64-static
  in_root_bash '
    deb=$1 emulator=$2
    [[ $(dpkg --print-architecture) == "$(dpkg-deb -f "$deb" Architecture)" ]] ||
      dpkg --add-architecture "$(dpkg-deb -f "$deb" Architecture)"
    dpkg -i "$deb" >/dev/null
    test -f /usr/share/applications/chengxiu.desktop
    test -f /usr/share/icons/hicolor/48x48/apps/chengxiu.png
    [[ $(stat -c %a /opt/chengxiu/data.dat) == 666 ]] || { echo "the bank is not writable for every user" >&2; exit 1; }
    [[ $(stat -c %a /opt/chengxiu) == 755 ]] || { echo "/opt/chengxiu is not 755" >&2; exit 1; }
    cd /tmp
    run() { if [[ -n $emulator ]]; then "$emulator" "$@"; else "$@"; fi; }
    setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/tmp bash -c "
      $(declare -f run); emulator=$emulator
      run /opt/chengxiu/chengxiu-bank progress /opt/chengxiu/data.dat 7 >/dev/null
      echo \"   saved as user nobody: progress \$(run /opt/chengxiu/chengxiu-bank progress /opt/chengxiu/data.dat)\""
    # the installed program itself starts on Debian 11 and runs until stopped
    status=0
    QT_QPA_PLATFORM=offscreen timeout 20 ${emulator:+"$emulator"} /opt/chengxiu/chengxiu || status=$?
    [[ $status == 124 ]] || { echo "the installed program ended by itself (status $status)" >&2; exit 1; }
    echo "   the installed program ran on Debian 11 until stopped (offscreen, 20 s)"
    dpkg -r chengxiu | grep -v "^(Reading"
    test -f /opt/chengxiu/data.dat || { echo "remove took the bank away" >&2; exit 1; }
    dpkg -i "$deb" >/dev/null
    echo "   after reinstalling: progress $(run /opt/chengxiu/chengxiu-bank progress /opt/chengxiu/data.dat)"
    dpkg -P chengxiu | grep -v "^(Reading"
    test ! -e /opt/chengxiu || { echo "purge left /opt/chengxiu" >&2; exit 1; }
    ls /var/backups/chengxiu/*/data.dat >/dev/null
    rm -rf /var/backups/chengxiu' "/tmp/deb/$DEB_NAME" "$emulator"
  rm -rf "$ROOTFS/tmp/deb"
  log "the .deb installs, keeps its bank writable for every user, and keeps the bank on remove and purge"
}

main() {
  mkdir -p "$CACHE" "$OUT"
  hold_lock "$OUT/.lock" "building into $OUT"
  install_packages
  make_root
  build_cmake
  build_qt
  build_libmdb
  fetch_translations
  need_sample_bank
  build_program
  make_folder
  make_tarball
  check_folder
  make_deb
  run_tests
  tool_commands_under_qemu
  start_copied_folder
  test_deb
}

# (on one line: bash has read it all before main runs, so an edit of this
# file while it runs changes nothing of that run)
main "$@"; exit

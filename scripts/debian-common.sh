# shellcheck shell=bash
# Helpers shared by scripts/windows.sh and scripts/linux.sh (sourced, not
# run): log lines, waiting for apt's and dpkg's locks, apt on the machine
# and the packages it lacks, the Debian mirror, and Debian source packages
# through an apt of our own: fetched and unpacked with Debian's patch series
# (checked), a version as a cache key, the debian/ folder kept beside what
# was built from it; and a killed make's last outputs forgotten.
# Each script sets what these read (CACHE, APT_WAIT and the like) before it
# calls them.

log() { printf '\n== %s (%s)\n' "$*" "$(date -u +%H:%M:%S)"; }

# Who holds any of the lock files $@ ("command (pid N)", one a line). apt and
# dpkg take them with fcntl, which lslocks (util-linux) lists: looking takes
# no lock.
lock_holders() {
  lslocks -n -r -o PID,COMMAND,PATH 2>/dev/null | awk -v wanted="$(printf '%s\n' "$@")" '
    BEGIN { n = split(wanted, w, "\n"); for (i = 1; i <= n; i++) want[w[i]] = 1 }
    ($3 in want) { print $2 " (pid " $1 ")" }' | sort -u
}

# Which of the lock files $@ someone holds, for the message.
lock_paths_held() {
  lslocks -n -r -o PATH 2>/dev/null | grep -Fx -f <(printf '%s\n' "$@") | sort -u
}

# $APT_WAIT in words.
apt_wait_span() {
  if ((APT_WAIT % 60)); then echo "$APT_WAIT seconds"; else echo "$((APT_WAIT / 60)) minutes"; fi
}

# Lines $1 as one, comma-separated.
one_line() { paste -sd, - <<<"$1" | sed 's/,/, /g'; }

# Waits while another process holds any of the lock files $2..., saying once
# what it waits for; at $1 (in bash's SECONDS) it stops the script.
wait_for_locks() {
  local deadline=$1 holders said=''
  shift
  while holders=$(lock_holders "$@") && [[ -n $holders ]]; do
    if ((SECONDS >= deadline)); then
      echo "another apt run still holds apt's lock after $(apt_wait_span):" \
        "$(one_line "$holders"); run scripts/$(basename "$0") again when it has finished" >&2
      exit 1
    fi
    if [[ -z $said ]]; then
      log "waiting for another apt run to finish: $(one_line "$holders") holds" \
        "$(one_line "$(lock_paths_held "$@")") (up to $(apt_wait_span))" >&2
      said=1
    fi
    sleep 5
  done
  [[ -z $said ]] || log "the other apt run has finished" >&2
}

# Runs the apt-get command line after --, waiting up to $APT_WAIT seconds in
# all for another apt run that holds any of the lock files before it. They are
# looked at first, so the wait is said once. For dpkg's lock apt waits itself
# (DPkg::Lock::Timeout, given the time left): that covers a run that takes it
# between the look and ours. The package lists' and the archives' locks it
# does not wait for: apt failing while one of them is held waits again.
apt_waiting() {
  local locks=() deadline=$((SECONDS + APT_WAIT)) left
  while [[ $1 != -- ]]; do locks+=("$1"); shift; done
  shift
  while :; do
    wait_for_locks "$deadline" "${locks[@]}"
    left=$((deadline - SECONDS))
    "$1" -o DPkg::Lock::Timeout=$((left > 1 ? left : 1)) "${@:2}" && return 0
    [[ -n $(lock_holders "${locks[@]}") ]] || return 1
  done
}

# apt-get on the machine's own apt, waiting for another apt run: dpkg's locks
# and those of the package lists and the archives, wherever apt keeps them.
machine_apt() {
  local lists archives status
  eval "$(apt-config shell lists Dir::State::Lists/d archives Dir::Cache::Archives/d \
    status Dir::State::status/f)"
  apt_waiting "${status%/*}/lock-frontend" "${status%/*}/lock" "${lists%/}/lock" \
    "${archives%/}/lock" -- apt-get "$@"
}

# Installs those of the Debian packages $@ this machine lacks.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return
  log "installing ${missing[*]}"
  machine_apt update -q
  DEBIAN_FRONTEND=noninteractive machine_apt install -y -q --no-install-recommends "${missing[@]}"
}

# The first URI of this machine's own apt sources (one-line .list files and
# deb822 .sources files) for suite $1; nothing for no suite. A school or a
# build machine far from deb.debian.org has a mirror near it there.
machine_mirror_for() {
  local suite=$1 file
  [[ -n $suite ]] || return 0
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -E 's/\[[^]]*\]//' "$file" | awk -v release="$suite" \
      '$1 ~ /^deb(-src)?$/ && $3 == release { print $2 }'
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk -v release="$suite" '
      function flush() { if (hit && enabled && uris != "") { split(uris, u, " "); print u[1] }
                         hit = 0; enabled = 1; uris = "" }
      BEGIN { enabled = 1 }
      /^[ \t]*$/ { flush(); next }
      /^URIs:/ { uris = substr($0, 6) }
      /^Enabled:[ \t]*no/ { enabled = 0 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == release) hit = 1 }
      END { flush() }' "$file"
  done
}

machine_codename() { (. /etc/os-release && echo "${VERSION_CODENAME:-}"); }

# The Debian mirror for the source packages: CHENGXIU_DEBIAN_MIRROR, else the
# one this machine's apt uses for its own release, else deb.debian.org.
source_mirror() {
  if [[ -n ${CHENGXIU_DEBIAN_MIRROR:-} ]]; then
    echo "$CHENGXIU_DEBIAN_MIRROR"
    return
  fi
  local mirror
  mirror=$(machine_mirror_for "$(machine_codename)" | head -n1)
  echo "${mirror:-http://deb.debian.org/debian}"
}

# apt with a source list of our own in $CACHE/apt, so the machine's apt
# sources stay as they are: bookworm's and trixie's source packages, and the
# binary index of each suite in OWN_APT_BINARY_SUITES. Its locks are its own:
# another run on the same cache.
own_apt() {
  local dir=$CACHE/apt keyring=/usr/share/keyrings/debian-archive-keyring.gpg mirror suite
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  mirror=$(source_mirror)
  {
    printf 'deb-src [signed-by=%s] %s %s main\n' "$keyring" "$mirror" bookworm "$keyring" "$mirror" trixie
    for suite in ${OWN_APT_BINARY_SUITES:-}; do
      printf 'deb [signed-by=%s] %s %s main\n' "$keyring" "$mirror" "$suite"
    done
  } >"$dir/sources.list"
  apt_waiting "$dir/lists/lock" "$dir/cache/archives/lock" -- \
    apt-get -o Dir::Etc::SourceList="$dir/sources.list" \
    -o Dir::Etc::SourceParts="$dir/sources.list.d" \
    -o Dir::State::Lists="$dir/lists" \
    -o Dir::Cache="$dir/cache" "$@"
}

# A Debian version as part of a file name: 5.15.8+dfsg-11+deb12u3 becomes
# 5.15.8_dfsg-11_deb12u3 (qmake and make take the folders' names as they are).
version_key() { local key=${1//[+~]/_}; echo "${key//:/_}"; }

# Checks that dpkg-source applied the whole of Debian's patch series to the
# source in $1 (source package $2 version $3): a 3.0 (quilt) package notes each
# patch it applied in .pc/applied-patches, in the order of debian/patches/series.
check_patch_series() {
  local dir=$1 package=$2 version=$3 series wanted applied
  series=$dir/debian/patches/series
  [[ $(cat "$dir/debian/source/format") == '3.0 (quilt)' ]] ||
    { echo "$package $version is not a 3.0 (quilt) source package" >&2; exit 1; }
  wanted=$([[ ! -f $series ]] || awk '!/^[ \t]*(#|$)/ { print $1 }' "$series")
  applied=$([[ ! -f $dir/.pc/applied-patches ]] || cat "$dir/.pc/applied-patches")
  if [[ $wanted != "$applied" ]]; then
    echo "dpkg-source did not apply Debian's whole patch series to $package $version:" >&2
    diff <(echo "$wanted") <(echo "$applied") >&2 || true
    exit 1
  fi
  if [[ -z $wanted ]]; then
    log "Debian's $package $version carries no patches"
  else
    log "Debian's patch series of $package $version: all $(grep -c . <<<"$wanted") patches applied ($series)"
  fi
}

# Keeps with a library built into $1 the debian/ folder of the source $2 it was
# built from and dpkg-source's note of the patches applied.
keep_debian_folder() {
  local prefix=$1 src=$2
  rm -rf "$prefix/debian"
  cp -a "$src/debian" "$prefix/debian"
  if [[ -f $src/.pc/applied-patches ]]; then
    cp "$src/.pc/applied-patches" "$prefix/debian/applied-patches"
  else
    : >"$prefix/debian/applied-patches"
  fi
}

# Downloads source package $1 (name=version) into folder $2: the .dsc, the
# upstream tarball and the debian/ tarball, which apt checks against the signed
# index.
download_source() {
  local wanted=$1 download=$2 try
  compgen -G "$CACHE/apt/lists/*Sources*" >/dev/null || own_apt update -q >&2
  for try in 1 2; do
    (cd "$download" && own_apt source -q --download-only "$wanted" >&2) && return
    # the index kept in the cache may be older than the mirror
    ((try == 2)) || own_apt update -q >&2
  done
  echo "the Debian mirror has no source package $wanted (Debian replaces a" \
    "version when it publishes a fix): set the new version at the top of scripts/$(basename "$0")" >&2
  exit 1
}

# Unpacks Debian's source package $1 at version $2 into
# $CACHE/src/$1-<version key> with dpkg-source -x, which applies Debian's patch
# series; prints the folder. Its debian/ folder and dpkg-source's note of the
# patches applied (.pc/applied-patches) stay there; the downloaded files do
# not. One run at a time unpacks a package (the runs of both architectures
# or bitnesses share the folder).
fetch_source() {
  local package=$1 version=$2 dir download fd
  dir=$CACHE/src/$package-$(version_key "$version")
  download=$CACHE/src/download-$package
  mkdir -p "$CACHE/src"
  exec {fd}>"$CACHE/src/.lock-$package"
  flock -w 10800 "$fd" || { echo "another run is still unpacking $package after three hours" >&2; exit 1; }
  if [[ ! -f $dir/.unpacked ]]; then
    log "fetching Debian's source package $package $version" >&2
    rm -rf "$dir" "$download"
    mkdir -p "$download"
    chown _apt "$download" 2>/dev/null || true
    download_source "$package=$version" "$download"
    # (the .dsc's own signature is not checked here, apt checked its hash)
    dpkg-source --no-copy -x "$download/${package}_${version#*:}.dsc" "$dir" \
      >"$download/dpkg-source.log" 2>&1 || { cat "$download/dpkg-source.log" >&2; exit 1; }
    check_patch_series "$dir" "$package" "$version" >&2
    rm -rf "$download"
    touch "$dir/.unpacked"
  fi
  exec {fd}>&-
  echo "$dir"
}

# A make that was killed (the machine stopped) can leave the files it was
# writing half written, with times that make takes as up to date. Its log was
# written last at about that moment: what was built in build folder $1 in the
# five minutes before it is removed, and made again. $2... name the built
# libraries and programs ('*.so*'; '*.dll' '*.exe'). Not what configure wrote
# into bin/ (qmake, and qt.conf, which says where the build's mkspecs are),
# which may be that recent when make was killed soon after it.
forget_last_outputs() {
  local build=$1 stopped names=() pattern
  shift
  for pattern in "$@"; do names+=(-o -name "$pattern"); done
  stopped=$(stat -c %Y "$build/make.log")
  find "$build" -type f -newermt "@$((stopped - 300))" \( -name '*.o' -o -name '*.a' "${names[@]}" \
    -o -path '*/.pch/*' -o \( -path "$build/bin/*" ! -name qmake ! -name qt.conf \) \) -delete
}

# Helpers shared by scripts/windows.sh and scripts/linux.sh (sourced, not
# run): log lines, waiting for apt's and dpkg's locks, apt on the machine,
# and Debian source packages: a version as a cache key, the applied patch
# series checked, the debian/ folder kept beside what was built from it.
# Each script sets what these read (CACHE and the like) and defines own_apt,
# its apt with a source list of its own, before it calls them.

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

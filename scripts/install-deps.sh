#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, and
# only those that are missing. Run as root (or with sudo available).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config clang-format ccache
  qt6-base-dev qtbase5-dev qt6-translations-l10n qttranslations5-l10n
  mdbtools-dev mdbtools
  libminizip-dev
  fonts-arphic-ukai fonts-arphic-uming fonts-dejavu-core
  xvfb xauth
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "All needed Debian packages are installed."
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "Not root and no sudo: please install these packages as root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update
"${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the run command need (Clang:
# the sanitized test build and its fuzz targets).
# Quick when everything is already present: apt is only touched for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-dev lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6opengl6-dev
  libgl-dev
  libssl-dev libzip-dev libxml2-dev libxslt1-dev
  libpoppler-qt6-dev libtiff-dev libsane-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sqlite3 xvfb xauth xdotool zip unzip
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

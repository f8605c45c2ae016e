#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the Windows cross builds need.
set -euo pipefail
# The offline generators need more, never the build: python3-fonttools and fonts-dejavu-core
# (tools/fonts/make_font_subset.py), python3-pil (tools/skins/*.py).
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libpng-dev zlib1g-dev libx11-dev libstb-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-apps imagemagick sox
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  libz-mingw-w64-dev wine64 dpkg-dev
  libfftw3-dev libzita-convolver-dev liblilv-dev guitarix-lv2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

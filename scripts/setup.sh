#!/usr/bin/env bash
# Installs the Debian packages the build, the content build and the tests need, when missing.
# Works as root (CI) and through sudo for a user. Sourced or run by ./run and ./test.
set -euo pipefail

VX_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth libxtst-dev
  liblua5.1-0-dev libpugixml-dev libpng-dev zlib1g-dev libminizip-dev
  libogg-dev libvorbis-dev libtheora-dev libopenal-dev libopenal1 libutfcpp-dev
  libfreetype-dev fonts-dejavu-core libcairo2-dev zip unzip
)

missing=()
for p in "${VX_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

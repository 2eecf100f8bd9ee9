#!/usr/bin/env bash
# Installs what building, playing and testing Quorral need on Debian 12.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libx11-dev libxcb1-dev libxcb-ewmh-dev libgif-dev
  xvfb xauth openbox x11-utils xdotool imagemagick
  fonts-wqy-microhei fonts-dejavu-core
  espeak-ng
  libsdl2-dev pulseaudio pulseaudio-utils
  dante-server microsocks
  clang libclang-rt-14-dev clang-format
  python3 python3-fonttools
  libsqlite3-dev libpq-dev libsodium-dev postgresql
  dpkg-dev desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
else
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

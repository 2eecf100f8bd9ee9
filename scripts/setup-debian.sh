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
  clang libclang-rt-14-dev
  python3 python3-fonttools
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

# danted's user-name method checks a system account's password, so the proxy test has an
# account of its own: no home, no shell, and no usable password (the test sets a random
# one for its run and locks the account again).
proxy_test_user=quorral-proxy-test
if ! getent passwd "$proxy_test_user" >/dev/null; then
  echo "setup: adding the system account $proxy_test_user for the proxy test"
  "${sudo_cmd[@]}" useradd --system --no-create-home --shell /usr/sbin/nologin "$proxy_test_user"
fi

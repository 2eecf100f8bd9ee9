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
  at-spi2-core dbus-daemon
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
  # The tests run PostgreSQL clusters of their own (scripts/pg-scratch.sh): installing the
  # server package should not also make and start a system-wide cluster. The package reads
  # this folder when it decides whether to create one.
  if [[ " ${missing[*]} " == *" postgresql "* ]]; then
    cluster_settings=/etc/postgresql-common/createcluster.d
    if "${sudo_cmd[@]}" mkdir -p "$cluster_settings" 2>/dev/null; then
      echo "create_main_cluster = false" |
        "${sudo_cmd[@]}" tee "$cluster_settings/quorral.conf" >/dev/null ||
        echo "setup: could not write $cluster_settings/quorral.conf; the package may start a cluster"
    fi
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the Debian packages quorral and quorral-server from a build tree (default build/,
# or QUORRAL_BUILD_DIR): the programs are built first if they are not, then cpack writes
# the packages to BUILD/packages. Install them with
#   sudo apt-get install ./BUILD/packages/quorral_*.deb ./BUILD/packages/quorral-server_*.deb
# Needs dpkg-dev (dpkg-shlibdeps) for the packages' library dependencies.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${QUORRAL_BUILD_DIR:-$root/build}}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$(nproc)"
# Packages of an earlier version or run would be installed beside these by a glob.
rm -f "$build"/packages/*.deb
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/packages"
ls "$build"/packages/*.deb

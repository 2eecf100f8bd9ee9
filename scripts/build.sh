#!/usr/bin/env bash
# Configures and builds everything into build/ (client, server, lobby, tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORRAL_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, view, server and the
# end-to-end test with real processes under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build="${QUORRAL_BUILD_DIR:-$root/build}"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j 2

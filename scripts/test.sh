#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, view, server and the
# end-to-end test with real processes under Xvfb. Then the unit tests run once more in a
# second build of the core under AddressSanitizer, UndefinedBehaviorSanitizer and the
# standard library's checked containers; any finding there, a leak included, fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
build="${QUORRAL_BUILD_DIR:-$root/build}"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j 2

# The core layers and the unit tests only (no Qt), next to the main build.
sanitize="${QUORRAL_SANITIZE_BUILD_DIR:-${build%/}-sanitize}"
cmake -S "$root" -B "$sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORRAL_CORE_ONLY=ON -DQUORRAL_SANITIZE=ON >/dev/null
cmake --build "$sanitize" -j "$(nproc)"
# Options already set in the environment come last and win.
ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" \
UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}" \
  ctest --test-dir "$sanitize" --output-on-failure --timeout 600 -j 2

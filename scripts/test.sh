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

# The fuzz harnesses (fuzz/, scripts/fuzz.sh), each run once over every input of its
# committed corpus, the inputs of faults found and fixed among them; only where clang is.
if command -v clang++ >/dev/null; then
  fuzz="${QUORRAL_FUZZ_BUILD_DIR:-${build%/}-fuzz}"
  cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORRAL_FUZZ=ON -DQUORRAL_CORE_ONLY=ON \
    -DQUORRAL_BUILD_TESTS=OFF >/dev/null
  harnesses=(client_session proxy_handshake command_line ini_file server_session)
  targets=()
  for h in "${harnesses[@]}"; do targets+=(--target "fuzz-$h"); done
  cmake --build "$fuzz" "${targets[@]}" -j "$(nproc)"
  # One ctest test a harness (label fuzz): the harness once over its corpus.
  ctest --test-dir "$fuzz" -L fuzz --output-on-failure --timeout 600 -j 2
else
  echo "fuzz corpus: skipped, no clang++ (scripts/setup-debian.sh installs it)"
fi

#!/usr/bin/env bash
# Installs what is missing, checks the format, builds, and runs every test: unit, view,
# server, pacing and the end-to-end tests with real processes under Xvfb. Then the unit
# tests run once more in a second build of the core under AddressSanitizer,
# UndefinedBehaviorSanitizer and the standard library's checked containers (any finding
# there, a leak included, fails the run), and the fuzz harnesses once over their corpora.
#
# The end-to-end tests spend their time waiting on the programs' clocks (a play clock, a
# reconnection's pause), not on the processors: they run in the background, two at a
# time, while the sanitizer and fuzz builds use the processors. So does the test that
# installs the Debian packages and starts the installed programs (label install; it runs
# only as root where CI=true or QUORRAL_INSTALL_TEST=1, and is skipped elsewhere). Their
# output follows at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
build="${QUORRAL_BUILD_DIR:-$root/build}"

e2e_log="$build/e2e-tests.log"
# The test programs whose cases are listed when ctest starts (gtest_discover_tests, PRE_TEST)
# are listed once here, before the two runs below start side by side and would both write
# the same lists at once.
ctest --test-dir "$build" -N >/dev/null
ctest --test-dir "$build" -L 'e2e|install' --output-on-failure --timeout 600 -j 2 >"$e2e_log" 2>&1 &
e2e_pid=$!
# A run that stops early takes the end-to-end tests down with it.
trap 'kill "$e2e_pid" 2>/dev/null || true' EXIT

ctest --test-dir "$build" -LE 'e2e|install' --output-on-failure --timeout 600 -j 2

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

echo "waiting for the end-to-end and install tests (labels e2e, install)"
e2e_status=0
wait "$e2e_pid" || e2e_status=$?
trap - EXIT
cat "$e2e_log"
exit "$e2e_status"

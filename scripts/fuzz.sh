#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (ASan, UBSan and the standard
# library's checks, the core and server libraries instrumented for coverage) and runs
# each for SECONDS (60 unless given), one after another, printing its executions and
# coverage. With no HARNESS named, all of them:
#   scripts/fuzz.sh [SECONDS] [client_session|proxy_handshake|command_line|ini_file|server_session ...]
# Each run starts from the committed seeds (fuzz/corpus/NAME, left as they are) and keeps
# what it finds in BUILD/fuzz-corpus/NAME, so a second run goes on from there. A fault
# leaves its input as BUILD/fuzz-findings/NAME/crash-* (or timeout-*, oom-*, leak-*) and
# the script fails. The build goes to build-fuzz/ (QUORRAL_FUZZ_BUILD_DIR=DIR for another).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(client_session proxy_handshake command_line ini_file server_session)
fi
build="${QUORRAL_FUZZ_BUILD_DIR:-$root/build-fuzz}"

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing (scripts/setup-debian.sh installs it)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUORRAL_FUZZ=ON -DQUORRAL_CORE_ONLY=ON \
  -DQUORRAL_BUILD_TESTS=OFF >/dev/null
targets=()
for h in "${harnesses[@]}"; do targets+=(--target "fuzz-$h"); done
cmake --build "$build" "${targets[@]}" -j "$(nproc)"

# The client's test platform makes folders for every client it starts: on a memory file
# system that costs far less. A short allocation stack and a smaller quarantine keep
# ASan's own work per run down; a finding is reproduced with the defaults anyway.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="malloc_context_size=5:quarantine_size_mb=32:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"

status=0
summary=()
for h in "${harnesses[@]}"; do
  corpus="$build/fuzz-corpus/$h"
  findings="$build/fuzz-findings/$h"
  log="$build/fuzz-logs/$h.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  # Real command lines and INI files are short: longer inputs only slow the run down.
  limits=()
  case "$h" in command_line | ini_file) limits=(-max_len=512) ;; esac
  echo "fuzz: $h for ${seconds}s (log $log)"
  if "$build/bin/fuzz-$h" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" ${limits[@]+"${limits[@]}"} \
      "$corpus" "$root/fuzz/corpus/$h" >"$log" 2>&1; then
    verdict=clean
  else
    verdict="FAULT (see $log and $findings)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  line="$h: ${runs:-?} executions (${rate:-?}/s), ${cov:-no coverage line}, $verdict"
  echo "  $line"
  summary+=("$line")
done
echo "fuzz: summary"
printf '  %s\n' "${summary[@]}"
exit $status

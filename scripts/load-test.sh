#!/usr/bin/env bash
# Load figures: many headless players (quorral-load) at real servers on loopback for a
# while, then each server's peak memory (VmHWM) and CPU time, and whether any player was
# lost. One server runs one table of four seats, so N players need ceil(N/4) servers, each
# with --people 4 (the last one with what is left, computer players in the other seats).
#
#   scripts/load-test.sh [BUILD_DIR]
#   QUORRAL_LOAD_CLIENTS=50 QUORRAL_LOAD_SECONDS=60 (defaults)
#   QUORRAL_LOAD_DELAY_MS=1000: the computer players' time per move
#
# Exit status 0 when every player logged in, got a deal and stayed connected.
set -euo pipefail

build=${1:-build}
bin="$build/bin"
clients=${QUORRAL_LOAD_CLIENTS:-50}
seconds=${QUORRAL_LOAD_SECONDS:-60}
delay=${QUORRAL_LOAD_DELAY_MS:-1000}
servers=$(( (clients + 3) / 4 ))
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ports=()
for (( i = 0; i < servers; i++ )); do
  people=$(( clients - 4 * i < 4 ? clients - 4 * i : 4 ))
  "$bin/quorral-server" --port 0 --quiet --people "$people" --seed $(( i + 1 )) \
    --computer-delay-ms "$delay" < /dev/null > "$work/server$i.log" 2>&1 &
  pids+=($!)
done
for (( i = 0; i < servers; i++ )); do
  for _ in $(seq 100); do
    grep -q 'listening on' "$work/server$i.log" && break
    sleep 0.1
  done
  ports+=("$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server$i.log")")
done
port_list=$(IFS=,; echo "${ports[*]}")

status=0
"$bin/quorral-load" --ports "$port_list" --per-port 4 --clients "$clients" \
  --seconds "$seconds" || status=$?

ticks=$(getconf CLK_TCK)
total_cpu=0
peak=0
total_hwm=0
for (( i = 0; i < servers; i++ )); do
  pid=${pids[$i]}
  if [[ ! -r /proc/$pid/status ]]; then
    echo "server $i (port ${ports[$i]}) is gone:"; cat "$work/server$i.log"; status=1; continue
  fi
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
  # utime and stime: fields 14 and 15, counted after the name's closing parenthesis.
  cpu=$(sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
  total_cpu=$(( total_cpu + cpu ))
  total_hwm=$(( total_hwm + hwm ))
  (( hwm > peak )) && peak=$hwm
done
echo "servers=$servers players=$clients seconds=$seconds" \
  "peak-VmHWM=${peak}kB all-servers-VmHWM=${total_hwm}kB" \
  "cpu=$(awk -v t="$total_cpu" -v c="$ticks" 'BEGIN {printf "%.2f", t / c}')s" \
  "cpu-share=$(awk -v t="$total_cpu" -v c="$ticks" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * t / c / s}')%"
exit "$status"

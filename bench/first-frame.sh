#!/usr/bin/env bash
# Time from the start of the quorral process to its first drawn frame of the table window,
# under a virtual X server with a window manager, as a user's desktop would run it.
#
#   bench/first-frame.sh [CLIENT] [RUNS]
#
# CLIENT defaults to build/bin/quorral, RUNS to 20 (after 2 warm-up runs). The client is
# started with a player's command line whose proxy type (3) opens no connection, and with
# QUORRAL_EXIT_AFTER_FIRST_FRAME=1, which makes it print how long after main() its first
# frame went to the display and end right there. Each run is timed from outside, from just
# before the start to the end of the process; the median of both figures is printed.
# Needs Xvfb and openbox (scripts/setup-debian.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
client="${1:-$root/build/bin/quorral}"
runs="${2:-20}"
work="$(mktemp -d)"
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb writes its number once it is ready.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 -u "$fd" display
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window (10 s at most).
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

export XDG_RUNTIME_DIR="$work" QUORRAL_EXIT_AFTER_FIRST_FRAME=1
line='alice$bench$127.0.0.1$7000$Quorral 1号房$3$127.0.0.1$1080$$$0$$$'
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for _ in 1 2; do "$client" "$line" 2>/dev/null; done
: >"$work/whole" && : >"$work/main"
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$client" "$line" 2>"$work/err"
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f\n", ns / 1e6 }' >>"$work/whole"
  sed -n 's/^quorral: first frame \([0-9.]*\) ms after main()$/\1/p' "$work/err" >>"$work/main"
done
echo "runs: $runs"
echo "process start to first frame and exit, median: $(median <"$work/whole") ms"
echo "main() to first frame, median: $(median <"$work/main") ms"

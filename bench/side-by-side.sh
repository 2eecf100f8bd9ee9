#!/usr/bin/env bash
# The table client beside the least Qt Widgets program that shows a window, on the same
# virtual screen, in one run:
#
#   bench/side-by-side.sh [BUILD] [RUNS] [HANDS] [IDLE_SECONDS]
#
# BUILD defaults to build/ (its bin/ needs quorral, quorral-minimal-window, quorral-server
# and quorral-lobby), RUNS to 30, HANDS to 10, IDLE_SECONDS to 30. QUORRAL_CLIENT=PATH
# measures another client binary (kept in the same bin/, so that it finds its sounds).
#
# 1. Start-up, RUNS pairs after 3 warm-up pairs, the two programs in turn (client, minimal,
#    client, minimal, ...) so that a change in the machine's load hits both alike. Each
#    is started with QUORRAL_EXIT_AFTER_FIRST_FRAME=1 and ends after its first frame,
#    printing how long after main() that was and the moment on the system clock, which
#    the script takes from the moment just before it started the process; the shell's
#    clock gives the whole process's wall time, its exit included, and /usr/bin/time its
#    peak memory (maximum resident set). The client gets a player's command line whose
#    proxy type (3) opens no connection.
# 2. At the table: the reference server (computer players, --auto-threshold 1, short
#    computer moves) and the lobby, which starts the client as a player would. Seated and
#    before any hand, the client's CPU time (utime + stime of /proc/PID/stat) over
#    IDLE_SECONDS, also split by thread (ticks, and the run time of each thread's
#    schedstat); then the start button is pressed, the first play clock runs out, the
#    client plays by itself, and when the server has sent the HANDS-th HandResult the
#    client's VmRSS and VmHWM are read from /proc/PID/status.
#
# Prints medians and the ratios client / minimal. Needs Xvfb, openbox, xdotool, xprop and
# /usr/bin/time (scripts/setup-debian.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-30}"
hands="${3:-10}"
idle="${4:-30}"
bin="$build/bin"
client="${QUORRAL_CLIENT:-$bin/quorral}"
[ -x "$client" ] || { echo "side-by-side: $client is not built" >&2; exit 1; }
for program in quorral-minimal-window quorral-server quorral-lobby; do
  [ -x "$bin/$program" ] || { echo "side-by-side: $bin/$program is not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "side-by-side: /usr/bin/time is missing" >&2; exit 1; }

work="$(mktemp -d)"
chmod 700 "$work"
pids=()
cleanup() {
  [ -n "${client_pid:-}" ] && kill "$client_pid" 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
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
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
# A runtime folder of our own: the client's single-instance lock, and a way to tell our
# client from any other on the machine.
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# --- 1. start-up, paired
line='alice$bench$127.0.0.1$7000$Quorral 1号房$3$127.0.0.1$1080$$$0$$$'
# One run: appends "wall_ms main_ms peak_kib" to the file named after the program.
run_once() {
  local name="$1" out="$work/$1.runs"
  shift
  local before
  before="$(date +%s%6N)"
  QUORRAL_EXIT_AFTER_FIRST_FRAME=1 /usr/bin/time -f "time %e %M" -o "$work/time" "$@" 2>"$work/err" || true
  local ended
  ended="$(date +%s%6N)"
  local main wall peak frame
  main="$(sed -n 's/^quorral: first frame \([0-9.]*\) ms after main()$/\1/p' "$work/err")"
  frame="$(sed -n 's/^quorral: first frame at \([0-9]*\) us of the system clock$/\1/p' "$work/err")"
  read -r _ _ peak < <(grep "^time " "$work/time")
  wall="$(awk -v us=$((ended - before)) 'BEGIN { print us / 1e6 }')"
  [ -n "$main" ] && [ -n "$frame" ] ||
    { echo "side-by-side: $name printed no first frame" >&2; cat "$work/err" >&2; exit 1; }
  awk -v w="$wall" -v m="$main" -v p="$peak" -v s=$((frame - before)) \
    'BEGIN { printf "%.1f %.1f %d %.1f\n", w * 1000, m, p, s / 1000 }' >>"$out"
}
for _ in 1 2 3; do
  run_once warm "$client" "$line"
  run_once warm "$bin/quorral-minimal-window"
done
: >"$work/client.runs" && : >"$work/minimal.runs"
for _ in $(seq "$runs"); do
  run_once client "$client" "$line"
  run_once minimal "$bin/quorral-minimal-window"
done
col() { awk -v c="$1" '{ print $c }' "$2" | median; }
c_wall=$(col 1 "$work/client.runs") m_wall=$(col 1 "$work/minimal.runs")
c_main=$(col 2 "$work/client.runs") m_main=$(col 2 "$work/minimal.runs")
c_peak=$(col 3 "$work/client.runs") m_peak=$(col 3 "$work/minimal.runs")
c_start=$(col 4 "$work/client.runs") m_start=$(col 4 "$work/minimal.runs")
# The target is read from the first row: from just before the process is started (the
# shell's clock) to its first frame (the program's system clock), so loading the program
# and its libraries counts. The wall time, on the shell's clock too, runs to the end of
# the process: its exit included.
echo "start-up, $runs pairs (medians; client / minimal):"
printf '  process start to first frame:   %7.1f ms  %7.1f ms  ratio %s (target <= 1.30)\n' \
  "$c_start" "$m_start" "$(ratio "$c_start" "$m_start")"
printf '  main() to first frame:          %7.1f ms  %7.1f ms  ratio %s\n' \
  "$c_main" "$m_main" "$(ratio "$c_main" "$m_main")"
printf '  process start to exit, wall:    %7.1f ms  %7.1f ms  ratio %s (target <= 2)\n' \
  "$c_wall" "$m_wall" "$(ratio "$c_wall" "$m_wall")"
printf '  peak memory:                    %7.1f MiB %7.1f MiB ratio %s (target <= 1.30)\n' \
  "$(awk -v k="$c_peak" 'BEGIN { print k / 1024 }')" "$(awk -v k="$m_peak" 'BEGIN { print k / 1024 }')" \
  "$(ratio "$c_peak" "$m_peak")"

# --- 2. at the table
mkfifo "$work/server.fifo"
"$bin/quorral-server" --port 0 --auto-threshold 1 --computer-delay-ms 20 \
  --computer-calls first-chance --computer-chat off --seed 11 >"$work/server.fifo" 2>&1 &
pids+=($!)
# The log goes to a file through a reader that stays, so the server never blocks on it.
cat "$work/server.fifo" >"$work/server.log" &
pids+=($!)
wait_for_log() {  # PATTERN COUNT SECONDS
  local deadline=$((SECONDS + $3))
  until [ "$(grep -c -- "$1" "$work/server.log" || true)" -ge "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
wait_for_log "quorral-server listening on" 1 20 || { echo "side-by-side: no server" >&2; exit 1; }
port="$(sed -n 's/^quorral-server listening on .*:\([0-9]*\)$/\1/p' "$work/server.log" | head -1)"
"$bin/quorral-lobby" --autostart --port "$port" --user alice --client "$client" >/dev/null 2>&1 &
pids+=($!)
wait_for_log "sent conn=1 PlayerInfo" 4 30 || { echo "side-by-side: nobody seated" >&2; exit 1; }

# The lobby starts the client detached: ours is the quorral process with our runtime folder.
client_pid=""
for candidate in $(pgrep -x "$(basename "$client" | cut -c1-15)" || true); do
  if tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"; then
    client_pid="$candidate"
  fi
done
[ -n "$client_pid" ] || { echo "side-by-side: the client's process was not found" >&2; exit 1; }
xdotool search --sync --name '^Quorral$' >/dev/null
sleep 2  # the window settles: its first frames, the portraits, the advertisement
ticks() { awk '{ sub(/.*\) /, ""); split($0, f, " "); print f[12] + f[13] }' "/proc/$client_pid/stat"; }
# Per thread: "tid name ticks nanoseconds" (utime + stime of its stat, and the run time of
# its schedstat, which counts to the nanosecond where the ticks count hundredths).
threads() {
  local task name
  for task in /proc/"$client_pid"/task/*; do
    name="$(tr ' ' '_' <"$task/comm")"
    awk -v t="${task##*/}" -v n="$name" -v ns="$(cut -d' ' -f1 "$task/schedstat")" \
      '{ sub(/.*\) /, ""); split($0, f, " "); print t, n, f[12] + f[13], ns }' "$task/stat"
  done
}
hz="$(getconf CLK_TCK)"
threads >"$work/threads.before"
before="$(ticks)"
sleep "$idle"
after="$(ticks)"
threads >"$work/threads.after"
idle_percent="$(awk -v t=$((after - before)) -v hz="$hz" -v s="$idle" 'BEGIN { printf "%.2f", 100 * t / hz / s }')"
echo "at the table, seated, no hand, ${idle} s:"
echo "  client CPU: $((after - before)) ticks of 1/$hz s = ${idle_percent} % of one core (target <= 0.5 %)"
# Threads that ran at all during the wait, busiest first.
awk -v s="$idle" 'NR == FNR { t[$1] = $3; n[$1] = $4; next }
  ($1 in t) && $4 > n[$1] { printf "  thread %-16s %3d ticks, %.3f %% of one core\n", $2, $3 - t[$1], ($4 - n[$1]) / 1e7 / s }' \
  "$work/threads.before" "$work/threads.after" | sort -k5,5 -gr
# What the client holds once seated: a program that ends after its first frame leaves
# out whatever it starts a little later, so this is the fairer figure of its start.
memory() {  # TITLE
  local rss hwm
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$client_pid/status")"
  hwm="$(awk '/^VmHWM:/ { print $2 }' "/proc/$client_pid/status")"
  echo "$1 (client; ratio to the minimal window's peak):"
  printf '  VmRSS %.1f MiB ratio %s; VmHWM %.1f MiB ratio %s\n' \
    "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" "$(ratio "$rss" "$m_peak")" \
    "$(awk -v k="$hwm" 'BEGIN { print k / 1024 }')" "$(ratio "$hwm" "$m_peak")"
}
memory "seated, no hand yet"

# The start button; the user's first play clock runs out and auto-play takes over.
for _ in $(seq 10); do
  xdotool mousemove 755 733 click 1
  wait_for_log "recv conn=1 ReadyLeave ready" 1 1 && break
done
wait_for_log "sent conn=1 HandResult" "$hands" $((120 + 90 * hands)) ||
  { echo "side-by-side: fewer than $hands hands ended" >&2; exit 1; }
memory "after $hands hands on auto-play (target: VmHWM <= 1.50)"

#!/usr/bin/env bash
# scripts/play.sh ends everything it started (the server, the lobby, the table client that
# the lobby starts in a session of its own, and, without a desktop, the virtual screen and
# its window manager) when it is stopped with TERM, with Ctrl-C (INT to its process
# group), and when the lobby goes away. It also hands QUORRAL_SEED to the server and says
# which seed deals.
#
# play.sh runs from a copy of the scripts folder whose set-up and build steps do nothing,
# on the programs of the given build tree: on a display of this test's own, as on a
# desktop, where ending the screen cannot end the programs on it; and once with no
# display, so that it starts its own.
# Usage: play_script_test.sh PLAY_SH BUILD_DIR
set -uo pipefail
play="$1"
build="$2"
for program in Xvfb openbox xdotool xprop; do
  if ! command -v "$program" >/dev/null; then
    echo "SKIP: $program is not installed"
    exit 77
  fi
done

work="$(mktemp -d)"
mkdir -p "$work/root/scripts"
cp "$play" "$work/root/scripts/play.sh"
for step in setup-debian.sh build.sh; do
  printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/$step"
done
chmod +x "$work/root/scripts/"*.sh
# A home of its own: the client's instance lock, settings and hand records never meet those
# of a client on this machine or of a test running beside this one.
mkdir -p "$work/home/config" "$work/home/data" "$work/home/cache" "$work/home/runtime"
chmod 700 "$work/home/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/home/runtime"

# The desktop, started before the mark below: it stays while the runs come and go.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
desktop=$!
if ! read -r -t 20 number <"$work/display"; then
  echo "FAIL: the test's own display did not start"
  kill "$desktop"
  rm -rf "$work"
  exit 1
fi
desktop_display=":$number"
# A window manager, as on a desktop; it also keeps the display from resetting whenever the
# last of a run's programs has left it.
DISPLAY="$desktop_display" openbox >/dev/null 2>&1 &
window_manager=$!

# Every process a run starts inherits this mark in its environment, whatever its parent or
# session: what carries it after play.sh has ended was left behind.
mark="$work"
export QUORRAL_PLAY_TEST_MARK="$mark"
marked() (
  unset QUORRAL_PLAY_TEST_MARK
  { grep -lzx -F "QUORRAL_PLAY_TEST_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null || true; } |
    sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p'
)
describe() {
  local pid
  for pid in "$@"; do
    echo "  left: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}
# Whatever a failed run leaves is this test's own: it is ended before the test ends.
end_leftovers() {
  local left
  left="$(marked)"
  # shellcheck disable=SC2086  # one pid a word
  [ -z "$left" ] || kill -KILL $left 2>/dev/null
  kill "$window_manager" "$desktop" 2>/dev/null
  rm -rf "$work"
}
trap end_leftovers EXIT

# The table window is on the run's display and the client is one of the run's processes.
table_up() {
  local display="$1"
  if [ -z "$display" ]; then
    # play.sh's own screen: it says when the table is up.
    grep -q "^play: the table is up" "$log" || return 1
  else
    [ -n "$(DISPLAY="$display" xdotool search --name '^Quorral$' 2>/dev/null)" ] || return 1
  fi
  client_running
}

client_running() {
  local pid
  for pid in $(marked); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = quorral ] && return 0
  done
  return 1
}

wait_for() {  # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

play_ended() { ! kill -0 "$1" 2>/dev/null; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# HOW play.sh is stopped | the display it is given (none: it starts its own) |
# QUORRAL_SEED | the exit status expected of play.sh (- for any)
runs=(
  "term|$desktop_display|42|143"
  "interrupt|$desktop_display||130"
  "lobby-gone|$desktop_display||-"
  "term||7|143"
)
for run in "${runs[@]}"; do
  IFS='|' read -r how display seed expected <<<"$run"
  name="$how${display:+ on a desktop}"
  log="$work/run.log"
  : >"$log"
  # A process group of its own, with INT not ignored, as a terminal starts it.
  set -m
  env -u WAYLAND_DISPLAY DISPLAY="$display" QUORRAL_BUILD_DIR="$build" QUORRAL_PORT=0 \
    QUORRAL_SEED="$seed" "$work/root/scripts/play.sh" >"$log" 2>&1 &
  pid=$!
  set +m

  if ! wait_for 60 table_up "$display"; then
    fail "$name: the table did not come up"
    sed 's/^/  play: /' "$log"
    kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    exit 1
  fi
  if [ -n "$seed" ]; then
    grep -qx "quorral-server seed $seed" "$log" || fail "$name: QUORRAL_SEED=$seed did not reach the server"
  fi
  grep -q "^play: these deals again: QUORRAL_SEED=[0-9]" "$log" || fail "$name: no seed named"

  case "$how" in
    term) kill -TERM "$pid" ;;
    interrupt) kill -INT -- "-$pid" ;;
    lobby-gone) DISPLAY="$display" xdotool search --name '^Harrowmere$' windowkill ;;
  esac
  if ! wait_for 30 play_ended "$pid"; then
    fail "$name: play.sh did not end"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  if [ "$expected" != - ] && [ "$status" -ne "$expected" ]; then
    fail "$name: play.sh ended with $status, not $expected"
  fi
  left="$(marked)"
  if [ -n "$left" ]; then
    fail "$name: processes left behind"
    # shellcheck disable=SC2086
    describe $left
    # shellcheck disable=SC2086
    kill -KILL $left 2>/dev/null
  else
    echo "ok: $name: play.sh ended with $status and left nothing running"
  fi
done
exit $((failures > 0))

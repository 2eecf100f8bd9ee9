#!/usr/bin/env bash
# Installs what is missing, builds, and plays: the reference server on loopback, the
# lobby window, and the table client that the lobby starts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
bin="${QUORRAL_BUILD_DIR:-$root/build}/bin"
port="${QUORRAL_PORT:-24680}"
limit=20  # seconds for each program to come up; a slow machine takes them all

pids=()
work="$(mktemp -d)"
cleanup() {
  # The last started first: the server before its screen.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Runs the command until it succeeds, at most the given number of seconds.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then return 1; fi
    sleep 0.1
  done
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

# Without a desktop, play on a virtual screen and say where to look.
if [ -z "${DISPLAY:-}" ]; then
  # Xvfb takes the first free display and writes its number once it accepts clients.
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  if ! read -r -t "$limit" number <"$work/display"; then
    echo "play: the virtual screen did not start" >&2
    exit 1
  fi
  export DISPLAY=":$number"
  openbox >/dev/null 2>&1 & pids+=($!)
  if ! wait_until "$limit" window_manager_running; then
    echo "play: the window manager did not start on $DISPLAY" >&2
    exit 1
  fi
  echo "play: no display found; running on the virtual screen $DISPLAY"
  # Say where to look once the table is on the screen.
  (
    if timeout "$limit" xdotool search --sync --name '^Quorral$' >/dev/null 2>&1; then
      echo "play: the table is up; take a look with: DISPLAY=$DISPLAY import -window root table.png"
    fi
  ) & pids+=($!)
fi

# The server says where it listens once it accepts players; its output goes on to the terminal.
mkfifo "$work/server"
"$bin/quorral-server" --port "$port" >"$work/server" & pids+=($!)
exec 3<"$work/server"
listening=""
deadline=$((SECONDS + limit))
while [ -z "$listening" ] && [ "$SECONDS" -lt "$deadline" ]; do
  IFS= read -r -t "$((deadline - SECONDS))" line <&3 || break
  echo "$line"
  case "$line" in "quorral-server listening on "*) listening="${line#quorral-server listening on }" ;; esac
done
if [ -z "$listening" ]; then
  echo "play: the server did not start listening on port $port" >&2
  exit 1
fi
cat <&3 & pids+=($!)
exec 3<&-

"$bin/quorral-lobby" --port "${listening##*:}" --autostart

#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a club server on loopback with one table of
# computer players, the lobby signed in to the demo account, and the table client that the
# lobby starts at that table.
#
# The first run makes the club's secret (~/.config/quorral/table-secret), the account store
# (~/.local/share/quorral/accounts.sqlite) and the account "demo" with a random password
# kept in ~/.config/quorral/demo-password (all readable by you alone); later runs play on
# with the demo account's coins and record. Sign in as demo with that password, or make
# an account of your own on the lobby's 注册新账号 page.
#
# Every session deals other cards; the server names its seed at start-up, and
# QUORRAL_SEED=N deals that session's cards again. QUORRAL_PORT=N listens on another port
# (0: any free one). Ctrl-C, TERM or the lobby's end ends everything this script started,
# the table client included.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
bin="${QUORRAL_BUILD_DIR:-$root/build}/bin"
port="${QUORRAL_PORT:-24680}"
limit=20  # seconds for each program to come up; a slow machine takes them all

pids=()
work="$(mktemp -d)"
# Everything started from here on carries this mark in its environment. The lobby starts
# the table client detached, in a session of its own, where neither a process group nor
# the parent link reaches it; the mark does.
mark="$work"
export QUORRAL_PLAY_SESSION="$mark"

# The processes that carry the mark; the search's own are started without it.
marked_processes() (
  unset QUORRAL_PLAY_SESSION
  # Other users' processes cannot be read, and processes end during the search: grep
  # then fails while it has found some.
  { grep -lzx -F "QUORRAL_PLAY_SESSION=$mark" /proc/[0-9]*/environ 2>/dev/null || true; } |
    sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p'
)

cleanup() {
  # A second Ctrl-C must not cut the ending short; nothing started from here is marked.
  trap '' INT TERM
  unset QUORRAL_PLAY_SESSION
  # The last started first: the lobby before the server, the server before its screen.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  # Then whatever else carries the mark (the table client), until nothing does: a client
  # the lobby was starting at that moment shows up only once it has been forked.
  local deadline=$((SECONDS + 5)) left
  while left="$(marked_processes)"; [ -n "$left" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      # shellcheck disable=SC2086  # one pid a word
      kill -KILL $left 2>/dev/null || true
      break
    fi
    # shellcheck disable=SC2086
    kill $left 2>/dev/null || true
    sleep 0.2
  done
  rm -rf "$work"
}
trap cleanup EXIT
# A signal ends the script, and the EXIT trap ends the rest; the shell acts on it at once
# because it waits for the lobby with `wait`, which a trapped signal interrupts.
trap 'exit 130' INT
trap 'exit 143' TERM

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

# The club: its secret, its store and the demo account, made once and kept.
config="${XDG_CONFIG_HOME:-$HOME/.config}/quorral"
secret="$config/table-secret"
demo_password="$config/demo-password"
if [ ! -e "$secret" ]; then "$bin/quorral-club" init-secret --secret-file "$secret"; fi
if [ ! -e "$demo_password" ]; then
  mkdir -p "$config"
  (umask 077 && head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$demo_password")
fi
if ! "$bin/quorral-club" add-account demo --password-file "$demo_password" 2>"$work/add-account"; then
  # Made on an earlier run: the account keeps its coins and record.
  grep -q "taken\|exists" "$work/add-account" || { cat "$work/add-account" >&2; exit 1; }
fi

# The server says where it listens once it accepts players, and then its seed; its output
# goes on to the terminal.
seed_option=()
if [ -n "${QUORRAL_SEED:-}" ]; then seed_option=(--seed "$QUORRAL_SEED"); fi
mkfifo "$work/server"
"$bin/quorral-server" --port "$port" "${seed_option[@]}" --secret-file "$secret" \
  --server-name play --tables 1 >"$work/server" & pids+=($!)
exec 3<"$work/server"
listening=""
seed=""
deadline=$((SECONDS + limit))
while [ -z "$seed" ] && [ "$SECONDS" -lt "$deadline" ]; do
  IFS= read -r -t "$((deadline - SECONDS))" line <&3 || break
  echo "$line"
  case "$line" in
    "quorral-server listening on "*) listening="${line#quorral-server listening on }" ;;
    "quorral-server seed "*) seed="${line#quorral-server seed }" ;;
  esac
done
if [ -z "$listening" ]; then
  echo "play: the server did not start listening on port $port" >&2
  exit 1
fi
if [ -n "$seed" ]; then
  echo "play: these deals again: QUORRAL_SEED=$seed $0"
fi
cat <&3 & pids+=($!)
exec 3<&-

"$bin/quorral-lobby" --user demo --password-file "$demo_password" --autostart &
lobby=$!
pids+=("$lobby")
status=0
wait "$lobby" || status=$?
exit "$status"

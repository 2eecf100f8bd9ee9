#!/usr/bin/env bash
# Installs what is missing, builds, and plays: the reference server on loopback, the
# lobby window, and the table client that the lobby starts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh"
bin="${QUORRAL_BUILD_DIR:-$root/build}/bin"
port="${QUORRAL_PORT:-24680}"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# Without a desktop, play on a virtual screen and say where to look.
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
  sleep 1
  openbox >/dev/null 2>&1 & pids+=($!)
  echo "play: no display found; running on the virtual screen $DISPLAY"
  echo "play: take a look with: DISPLAY=$DISPLAY import -window root table.png"
fi

"$bin/quorral-server" --port "$port" & pids+=($!)
sleep 0.5
"$bin/quorral-lobby" --port "$port" --autostart

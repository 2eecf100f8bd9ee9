#!/usr/bin/env bash
# quorral-lobby's help and its option errors with no display at all: each is answered on
# the terminal with its exit status, and no window system is needed for it.
# Usage: lobby_command_line_test.sh QUORRAL_LOBBY
set -uo pipefail
lobby="$1"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
# ARGUMENTS (one word each, split at spaces) | exit status | stdout or stderr | a line in it
cases=(
  "--help|0|stdout|^Usage: .*quorral-lobby \\[options\\]"
  "-h|0|stdout|--autostart +Start the client at once"
  "-platform offscreen --help|0|stdout|^Usage: .*quorral-lobby"
  "--no-such-option|1|stderr|Unknown option 'no-such-option'"
  "--autostart --port|1|stderr|Missing value after '--port'"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments expected stream pattern <<<"$entry"
  # shellcheck disable=SC2086  # the arguments are split at spaces on purpose
  timeout 20 "$lobby" $arguments >"$work/stdout" 2>"$work/stderr"
  status=$?
  if [ "$status" -ne "$expected" ] || ! grep -Eq -- "$pattern" "$work/$stream"; then
    echo "FAIL: quorral-lobby $arguments: exit status $status (expected $expected)," \
      "$stream should hold /$pattern/"
    sed 's/^/  stdout: /' "$work/stdout"
    sed 's/^/  stderr: /' "$work/stderr"
    failures=$((failures + 1))
  else
    echo "ok: quorral-lobby $arguments: exit status $status"
  fi
done
exit $((failures > 0))

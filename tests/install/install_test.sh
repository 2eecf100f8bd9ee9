#!/usr/bin/env bash
# The Debian packages installed on this machine as an operator installs them, the installed
# programs started, and the packages purged again, so that the next run starts clean.
#
# It changes the machine, so it runs only as root and where the environment says it may:
# CI=true (the CI machine is thrown away after the run) or QUORRAL_INSTALL_TEST=1. Anywhere
# else it says why and is skipped. Packages already installed here are never touched.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
root="$1"
build="$(cd "$2" && pwd)"

skip() {
  echo "SKIP: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "installing the packages needs root"
if [ "${CI:-}" != true ] && [ "${QUORRAL_INSTALL_TEST:-}" != 1 ]; then
  skip "the test installs packages on this machine: set QUORRAL_INSTALL_TEST=1 to allow it"
fi
for package in quorral quorral-server; do
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    skip "$package is installed on this machine already, and the test would remove it"
  fi
done

work="$(mktemp -d)"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

wait_for() {  # SECONDS COMMAND...
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# Every process the test starts carries this mark, the client that the lobby starts in a
# session of its own too: the end of the test ends them all by their ids. Those started
# here are disowned, so that their ending is not reported as a fault.
mark="$work"
export QUORRAL_INSTALL_TEST_MARK="$mark"
marked() (
  unset QUORRAL_INSTALL_TEST_MARK
  { grep -lzx -F "QUORRAL_INSTALL_TEST_MARK=$mark" /proc/[0-9]*/environ 2>/dev/null || true; } |
    sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p'
)

user_was_there=no
getent passwd quorral >/dev/null && user_was_there=yes
state_was_there=no
[ -e /var/lib/quorral ] && state_was_there=yes
installed=no
finish() {
  local left
  left="$(marked)"
  # shellcheck disable=SC2086  # one pid a word
  [ -z "$left" ] || kill -KILL $left 2>/dev/null
  if [ "$installed" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q quorral quorral-server >"$work/purge.log" 2>&1 ||
      { cat "$work/purge.log"; echo "FAIL: apt-get purge"; }
  fi
  # The package keeps its system user and the accounts' folder on purge; those this test
  # brought go with it.
  if [ "$user_was_there" = no ] && getent passwd quorral >/dev/null; then
    userdel quorral 2>/dev/null
    if getent group quorral >/dev/null; then groupdel quorral 2>/dev/null; fi
  fi
  if [ "$state_was_there" = no ]; then rm -rf /var/lib/quorral; fi
  rm -rf "$work"
}
trap finish EXIT
# Stopped by ctest's time-out or by test.sh: the packages still go.
trap 'exit 143' TERM INT HUP

# --- the packages, built and installed with their dependencies from apt
if ! "$root/scripts/package.sh" "$build" >"$work/package.log" 2>&1; then
  tail -n 40 "$work/package.log"
  echo "FAIL: scripts/package.sh"
  exit 1
fi
debs=("$build"/packages/quorral_*.deb "$build"/packages/quorral-server_*.deb)
install_packages() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${debs[@]}" >"$work/install.log" 2>&1
}
installed=yes
if ! install_packages; then
  # A machine whose package lists were never fetched (a fresh CI image) fetches them once.
  apt-get update -qq >/dev/null 2>&1
  if ! install_packages; then
    tail -n 40 "$work/install.log"
    echo "FAIL: apt-get install ${debs[*]}"
    exit 1
  fi
fi
pass "installed $(basename -a "${debs[@]}" | tr '\n' ' ')"

# --- the server
if [ "$(command -v quorral-server)" = /usr/bin/quorral-server ] &&
  /usr/bin/quorral-server --help >"$work/help.txt" 2>&1 && grep -q -- "--port" "$work/help.txt"; then
  pass "quorral-server --help from /usr/bin"
else
  fail "quorral-server --help from /usr/bin: $(head -c 400 "$work/help.txt" 2>/dev/null)"
fi

entry="$(getent passwd quorral)"
shell="${entry##*:}"
case "$shell" in
  /usr/sbin/nologin | /sbin/nologin | /bin/false) pass "system user quorral, shell $shell" ;;
  *) fail "user quorral: '$entry' (a system user with no login shell expected)" ;;
esac
[ "$(stat -c '%U %a' /var/lib/quorral 2>&1)" = "quorral 750" ] ||
  fail "/var/lib/quorral: $(stat -c '%U %a' /var/lib/quorral 2>&1) (quorral 750 expected)"
uid="$(id -u quorral 2>/dev/null || echo none)"
if [ "$uid" = none ] || [ "$uid" -ge 1000 ]; then fail "quorral is not a system user: uid $uid"; fi

secret=/etc/quorral/table-secret
if [ -f "$secret" ] && [ "$(stat -c '%a %U' "$secret")" = "600 quorral" ]; then
  pass "$secret: mode 600, owned by quorral"
else
  fail "$secret: $(stat -c '%a %U %s bytes' "$secret" 2>&1) (600 quorral expected)"
fi
for file in /lib/systemd/system/quorral-server.service /etc/default/quorral-server; do
  # The secret itself is never written where the unit's options are.
  if [ -f "$secret" ] && [ -s "$secret" ] && grep -q -F -f "$secret" "$file"; then
    fail "$file holds the table secret"
  fi
done

# A practice table on a loopback port, run as the service's user.
setpriv --reuid=quorral --regid=quorral --init-groups \
  /usr/bin/quorral-server --host 127.0.0.1 --port 0 --computer-delay-ms 0 \
  >"$work/server.log" 2>&1 &
disown
port_of_server() {
  port="$(sed -n 's/^quorral-server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.log")"
  [ -n "$port" ]
}
port=""
if wait_for 20 port_of_server; then
  pass "installed server as user quorral: $(head -n 1 "$work/server.log")"
else
  fail "the installed server printed no listening line: $(head -c 400 "$work/server.log")"
fi

unit=/lib/systemd/system/quorral-server.service
if command -v systemd-analyze >/dev/null; then
  if systemd-analyze verify "$unit" >"$work/verify.log" 2>&1; then
    pass "systemd-analyze verify $unit"
  else
    fail "systemd-analyze verify $unit: $(cat "$work/verify.log")"
  fi
else
  echo "not checked: systemd-analyze is not installed, so the unit was not verified"
fi

# --- the client, the lobby and the menu entry
desktop_file=/usr/share/applications/quorral.desktop
if command -v desktop-file-validate >/dev/null; then
  if desktop-file-validate "$desktop_file" >"$work/desktop.log" 2>&1; then
    pass "desktop-file-validate $desktop_file"
  else
    fail "desktop-file-validate $desktop_file: $(cat "$work/desktop.log")"
  fi
else
  echo "not checked: desktop-file-validate is not installed (desktop-file-utils)"
fi
grep -qx "Exec=quorral-lobby" "$desktop_file" || fail "$desktop_file does not start quorral-lobby"
# The icon at each size of the theme, a PNG of that size (ImageMagick reads it).
for size in 32 48 64 128 256; do
  icon="/usr/share/icons/hicolor/${size}x${size}/apps/quorral.png"
  shown="$(identify -format '%m %wx%h' "$icon" 2>&1)"
  [ "$shown" = "PNG ${size}x${size}" ] || fail "$icon: $shown"
done

if /usr/bin/quorral-lobby --help >"$work/lobby-help.txt" 2>&1 &&
  grep -q -- "--autostart" "$work/lobby-help.txt"; then
  pass "quorral-lobby --help from /usr/bin"
else
  fail "quorral-lobby --help: $(head -c 400 "$work/lobby-help.txt")"
fi

# A home and a screen of the test's own: the client's instance lock and files never meet
# those of a player on this machine.
mkdir -p "$work/home/config" "$work/home/data" "$work/home/cache" "$work/home/runtime"
chmod 700 "$work/home/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" XDG_RUNTIME_DIR="$work/home/runtime"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
disown
if ! read -r -t 20 number <"$work/display"; then
  echo "FAIL: the test's own display did not start"
  exit 1
fi
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
disown

# Started with no command line, the client says it is started from the lobby.
/usr/bin/quorral >"$work/bare-client.log" 2>&1 &
bare_client=$!
disown
box_shown() { [ -n "$(xdotool search --name '^警告$' 2>/dev/null)" ]; }
if wait_for 20 box_shown; then
  pass "the client alone shows its warning box"
else
  fail "the client with no command line showed no warning box: $(head -c 400 "$work/bare-client.log")"
fi
kill "$bare_client" 2>/dev/null

# The lobby starts the installed client, which logs in to the installed server and plays
# its tune from the common folder beside its own program folder.
if [ -n "$port" ]; then
  QUORRAL_TRACE=1 /usr/bin/quorral-lobby --autostart --log "$work/lobby-messages.log" \
    --port "$port" --user alice >"$work/lobby.log" 2>&1 &
  disown
  logged_in() { [ "$(cut -d' ' -f2 "$work/lobby-messages.log" 2>/dev/null | head -n 3 | tr '\n' ' ')" = "22 771 771 " ]; }
  if wait_for 30 logged_in; then
    pass "the client started by the lobby logged in (lobby heard 22, 771, 771)"
  else
    fail "the client did not log in; the lobby heard: $(tr '\n' ' ' <"$work/lobby-messages.log" 2>/dev/null)" \
      "$(head -c 600 "$work/lobby.log")"
  fi
  tune_traced() { grep -q '^quorral trace: sound .*/music/majiang\.wav$' "$work/lobby.log"; }
  if wait_for 10 tune_traced; then
    tune="$(sed -n 's/^quorral trace: sound \(.*\/music\/majiang\.wav\)$/\1/p' "$work/lobby.log" | head -n 1)"
    if [ "$(realpath -e "$tune" 2>/dev/null)" = /usr/lib/quorral/common/music/majiang.wav ]; then
      pass "the client found its common folder: $tune"
    else
      fail "the client looked for its tune at $tune, not in /usr/lib/quorral/common"
    fi
  else
    fail "the client played no tune: $(head -c 600 "$work/lobby.log")"
  fi
fi

# --- removed again: purging leaves none of the packages' files, the secret included
left="$(marked)"
# shellcheck disable=SC2086  # one pid a word
[ -z "$left" ] || kill -KILL $left 2>/dev/null
if DEBIAN_FRONTEND=noninteractive apt-get purge -y -q quorral quorral-server >"$work/purge.log" 2>&1; then
  installed=no
  for path in /usr/bin/quorral /usr/bin/quorral-server /usr/lib/quorral /etc/quorral \
    /etc/default/quorral-server "$unit" "$desktop_file"; do
    [ ! -e "$path" ] || fail "$path is still there after apt-get purge"
  done
  pass "purged"
else
  fail "apt-get purge: $(tail -n 20 "$work/purge.log")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"

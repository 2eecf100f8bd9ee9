#!/usr/bin/env bash
# Two club servers share one PostgreSQL: each runs the table assigned to it, the store
# lists both with their addresses, hands are played and settled at both, and the coins
# stay right when the same people play at the tables of the two servers in turn.
#
#   two_servers_test.sh BUILD_DIR
# It starts a throw-away PostgreSQL cluster of its own (scripts/pg-scratch.sh, a Unix
# socket in a temporary folder) and stops it at the end. Where PostgreSQL cannot start it
# says why and exits 77 (skipped); the same checks on SQLite run in the other club tests.
set -euo pipefail

build=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
bin="$build/bin"
seconds=${QUORRAL_TWO_SERVERS_SECONDS:-30}

work=$(mktemp -d)
chmod 755 "$work"  # the cluster's own user makes its folder inside
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  bash "$root/scripts/pg-scratch.sh" stop "$work/pg" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "two servers test: $*" >&2
  exit 1
}

if ! bash "$root/scripts/pg-scratch.sh" start "$work/pg" >"$work/pg.out" 2>&1; then
  echo "two servers test skipped: PostgreSQL could not start: $(cat "$work/pg/reason" 2>/dev/null || cat "$work/pg.out")"
  exit 77
fi
db=$(cat "$work/pg/uri")

club() { "$bin/quorral-club" "$@" --db "$db"; }
"$bin/quorral-club" init-secret --secret-file "$work/secret" >/dev/null
club add-accounts two 8 >/dev/null

# Starts a server NAME with two tables of four people. (Not in a $(...): its pid must
# reach the cleanup.)
start_server() {
  "$bin/quorral-server" --port 0 --secret-file "$work/secret" --db "$db" --server-name "$1" \
    --tables 2 --people 4 --quiet --computer-delay-ms 0 --seed 7 </dev/null >"$work/$1.log" 2>&1 &
  pids+=($!)
}
# The port the server NAME listens on, once it says.
port_of() {
  local log="$work/$1.log" deadline=$((SECONDS + 20)) line
  while [ "$SECONDS" -lt "$deadline" ]; do
    line=$(grep -m1 'listening on' "$log" || true)
    if [ -n "$line" ]; then
      echo "${line##*:}"
      return 0
    fi
    sleep 0.05
  done
  cat "$log" >&2
  return 1
}
start_server east
start_server west
east=$(port_of east) || fail "the east server did not start"
west=$(port_of west) || fail "the west server did not start"

# The store lists both tables, each with the address of the server that runs it.
listing=$(club list)
[[ $listing == *"east-1 "*"east at 127.0.0.1:$east"* ]] || fail "east-1 not listed: $listing"
[[ $listing == *"west-1 "*"west at 127.0.0.1:$west"* ]] || fail "west-1 not listed: $listing"

# Plays one round at table N of each server: the accounts AT_EAST at east-N and AT_WEST at
# west-N, both at once, for the given seconds; every player must stay. (A round's tables
# hold the seats of people who left mid-hand for their reconnect grace: the next round
# plays at the other tables.)
play_round() {
  local round=$1 at_east=$2 at_west=$3
  : >"$work/seats$round"
  for i in $at_east; do echo "two$i east-$round" >>"$work/seats$round"; done
  club tokens "$work/seats$round" --secret-file "$work/secret" >"$work/tokens$round"
  : >"$work/seats$round.w"
  for i in $at_west; do echo "two$i west-$round" >>"$work/seats$round.w"; done
  club tokens "$work/seats$round.w" --secret-file "$work/secret" >"$work/tokens$round.w"
  "$bin/quorral-load" --port "$east" --tokens "$work/tokens$round" --seconds "$seconds" \
    --think-ms 5 --seed "$round" >"$work/load-east$round.log" 2>&1 &
  local a=$!
  "$bin/quorral-load" --port "$west" --tokens "$work/tokens$round.w" --seconds "$seconds" \
    --think-ms 5 --seed "$((round + 10))" >"$work/load-west$round.log" 2>&1 &
  local b=$!
  wait "$a" || { cat "$work/load-east$round.log" >&2; fail "round $round: a player at east was lost"; }
  wait "$b" || { cat "$work/load-west$round.log" >&2; fail "round $round: a player at west was lost"; }
}
play_round 1 "0 1 2 3" "4 5 6 7"
# The same people change servers: their coins from the other server's hands must count.
play_round 2 "4 5 6 7" "0 1 2 3"

cat "$work/east.log" "$work/west.log" >"$work/both.log"
for table in east-1 west-1 east-2 west-2; do
  grep -q "settled hand $table/" "$work/both.log" || fail "no hand settled at $table"
done
club audit --logged "$work/both.log" >"$work/audit" || { cat "$work/audit" >&2; fail "the store is not whole"; }
cat "$work/audit"
# Everyone played at both servers, and their records hold the hands of both.
for i in 0 4; do
  servers=$(grep "settled hand .* two$i[+-]" "$work/both.log" | grep -o "settled hand [a-z]*" |
    awk '{print $3}' | sort -u | tr '\n' ' ')
  [[ $servers == "east west " ]] || fail "two$i did not settle hands at both servers: $servers"
done
echo "two servers test: east and west on one PostgreSQL, hands settled at both, the same" \
  "people at both in turn, every account balanced"

#!/usr/bin/env bash
# Settlements survive crashes. A club server with four headless players at each of its
# tables is ended again and again at random moments: in half the rounds it dies by itself
# at a random step of a settlement's transaction (--crash-in-settlement), in the others it
# is killed (SIGKILL) at a random moment of the play. After every round, and at the end,
# the store must be whole (quorral-club audit): every account's coins are its starting
# coins plus the changes of its settled hands, the coins of all accounts are the starting
# coins plus all changes, and every hand a server logged as settled (it logs that after
# the store has kept it and before any player hears of it) is in the store.
#
#   settlement_crash_test.sh BUILD_DIR [DB]
#   QUORRAL_CRASH_ROUNDS=8 (default), QUORRAL_CRASH_SEED=1
# DB is a SQLite file or a postgresql:// URI (default: a SQLite file of its own). The last
# line is the figures for docs/benchmarks.md.
set -euo pipefail

build=$1
bin="$build/bin"
rounds=${QUORRAL_CRASH_ROUNDS:-8}
RANDOM=${QUORRAL_CRASH_SEED:-1}
tables=4
players=$((tables * 4))
limit=150  # seconds a crash round may take to reach its crash

work=$(mktemp -d)
db=${2:-$work/club.sqlite}
server=""
load=""
cleanup() {
  for pid in $load $server; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "settlement crash test: $*" >&2
  exit 1
}

club() { "$bin/quorral-club" "$@" --db "$db"; }
"$bin/quorral-club" init-secret --secret-file "$work/secret" >/dev/null
club add-accounts crash "$players" >/dev/null
for ((i = 0; i < players; i++)); do echo "crash$i main-$((i / 4 + 1))"; done >"$work/seats"

# Waits for the server's listening line; prints its port.
port_of() {
  local log=$1 deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ]; do
    local line
    line=$(grep -m1 'listening on' "$log" 2>/dev/null || true)
    if [ -n "$line" ]; then
      echo "${line##*:}"
      return 0
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  cat "$log" >&2
  return 1
}

crashes=0
kills=0
: >"$work/all.log"
for ((round = 1; round <= rounds; round++)); do
  log="$work/server$round.log"
  # Fresh tokens: each is taken once.
  club tokens "$work/seats" --secret-file "$work/secret" >"$work/tokens"
  crash=()
  if ((round % 2 == 1)); then crash=(--crash-in-settlement "$((RANDOM * 32768 + RANDOM))"); fi
  "$bin/quorral-server" --port 0 --secret-file "$work/secret" --db "$db" --tables "$tables" \
    --people 4 --quiet --computer-delay-ms 0 --seed "$round" "${crash[@]}" \
    </dev/null >"$log" 2>&1 &
  server=$!
  port=$(port_of "$log") || fail "round $round: the server did not start"
  "$bin/quorral-load" --port "$port" --tokens "$work/tokens" --seconds "$limit" --think-ms 5 \
    --seed "$round" >"$work/load$round.log" 2>&1 &
  load=$!
  status=0
  if ((${#crash[@]})); then
    # It dies by itself within a settlement.
    deadline=$((SECONDS + limit))
    while kill -0 "$server" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL "$server" 2>/dev/null && fail "round $round: no settlement crash in ${limit}s"
    wait "$server" || status=$?
    [ "$status" -eq 86 ] || { cat "$log" >&2; fail "round $round: the server ended with $status, not 86"; }
    grep -q 'settlement crash' "$log" || fail "round $round: ended without the crash line"
    crashes=$((crashes + 1))
  else
    sleep "$((2 + RANDOM % 12)).$((RANDOM % 10))"
    kill -KILL "$server" || fail "round $round: the server was gone before the kill"
    # (The shell would report the kill on stderr.)
    { wait "$server"; } 2>/dev/null || true
    kills=$((kills + 1))
  fi
  server=""
  kill -KILL "$load" 2>/dev/null || true
  wait "$load" 2>/dev/null || true
  load=""
  cat "$log" >>"$work/all.log"
  club audit --logged "$log" >"$work/audit" || { cat "$work/audit" >&2; fail "round $round: the store is not whole"; }
done

club audit --logged "$work/all.log" >"$work/audit" || { cat "$work/audit" >&2; fail "the store is not whole"; }
cat "$work/audit"
settled=$(grep -c ' settled hand ' "$work/all.log" || true)
[ "$settled" -gt 0 ] || fail "no hand was settled in $rounds rounds"
echo "settlement crash test: $rounds rounds ($crashes in a settlement's transaction," \
  "$kills killed at random), $settled hands settled and logged, all in the store;" \
  "every account balanced"

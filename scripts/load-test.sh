#!/usr/bin/env bash
# Load figures: many headless players (quorral-load) at real servers on loopback for a
# while, each playing its own hands with a think time per move; then the servers' peak
# memory (VmHWM), CPU time and CPU share, in all and per table, and whether any player was
# lost, any hand stalled or any play was refused.
#
#   scripts/load-test.sh [BUILD_DIR]
#
# Club mode (QUORRAL_LOAD_TABLES set): ONE quorral-server holds all the tables. The script
# makes a table secret and a SQLite store in a temporary folder, adds an account per
# player (quorral-club add-accounts), starts the server with --tables N, has a signed token
# made for each player (quorral-club tokens) and runs the players against it with those
# tokens.
#   QUORRAL_LOAD_TABLES=250   tables (players: 4 a table)
#   QUORRAL_LOAD_PEOPLE=4     people a table
#
# Practice mode (otherwise): one server per table of four seats, so N players need
# ceil(N/4) servers, each with --people 4 (the last one with what is left, computer
# players in the other seats).
#   QUORRAL_LOAD_CLIENTS=50   players
#   QUORRAL_LOAD_DELAY_MS=1000: the computer players' time per move
#
# Both:
#   QUORRAL_LOAD_SECONDS=60   how long the players play
#   QUORRAL_LOAD_THINK_MS=300 a player's think time per move (give or take a half)
#   QUORRAL_LOAD_SEED=1       seeds the players' choices and think times
#
# Exit status 0 when every player logged in, got a deal and stayed connected, no hand
# stalled and no play was refused; 77 (skipped) in club mode without the club's tool.
set -euo pipefail

build=${1:-build}
bin="$build/bin"
seconds=${QUORRAL_LOAD_SECONDS:-60}
think=${QUORRAL_LOAD_THINK_MS:-300}
seed=${QUORRAL_LOAD_SEED:-1}
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The port a server started with --port 0 names in its start-up line.
wait_for_port() {
  local log=$1
  for _ in $(seq 100); do
    grep -q 'listening on' "$log" && break
    sleep 0.1
  done
  sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log"
}

# utime + stime in clock ticks: fields 14 and 15, counted after the name's parenthesis.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }
now() { date +%s.%N; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1f", b - a}'; }

status=0

if [[ -n ${QUORRAL_LOAD_TABLES:-} ]]; then
  tables=$QUORRAL_LOAD_TABLES
  people=${QUORRAL_LOAD_PEOPLE:-4}
  players=$(( tables * people ))
  club="$bin/quorral-club"
  secret="$work/table-secret"
  db="$work/club.sqlite"
  name=load
  if [[ ! -x $club ]]; then
    # Without the club's tool there are no accounts or tokens to play with: skipped.
    echo "club mode needs $club to make the accounts and tokens; it is not built"
    exit 77
  fi

  "$club" init-secret --secret-file "$secret" > /dev/null
  # One account per player, load0 .. load(N-1), in one call.
  started=$(now)
  "$club" add-accounts load "$players" --db "$db" > /dev/null
  echo "accounts: $players added in $(seconds_between "$started" "$(now)")s"

  "$bin/quorral-server" --port 0 --quiet --secret-file "$secret" --db "$db" --tables "$tables" \
    --people "$people" --server-name "$name" < /dev/null > "$work/server.log" 2>&1 &
  server=$!
  pids+=("$server")
  port=$(wait_for_port "$work/server.log")
  if [[ -z $port ]]; then
    echo "the club server did not start:"; cat "$work/server.log"; exit 1
  fi
  idle_rss=$(status_kb "$server" VmRSS)

  # A token per player, player p of table t on table "load-t", in table order: the load
  # client counts QUORRAL_LOAD_PEOPLE players a table in file order. The tokens are made
  # to last the whole run, since the players log in over several seconds.
  started=$(now)
  for (( t = 1; t <= tables; t++ )); do
    for (( p = 0; p < people; p++ )); do
      echo "load$(( (t - 1) * people + p )) $name-$t"
    done
  done > "$work/seats"
  "$club" tokens "$work/seats" --secret-file "$secret" --db "$db" \
    --lifetime $(( seconds + 600 )) > "$work/tokens"
  echo "tokens: $players made in $(seconds_between "$started" "$(now)")s"

  cpu_before=$(cpu_ticks "$server")
  started=$(now)
  # Each table's players come from a loopback address of their own, as players at many
  # machines would, rather than all from one.
  "$bin/quorral-load" --port "$port" --tokens "$work/tokens" --per-table "$people" \
    --sources "$tables" --seconds "$seconds" --think-ms "$think" --seed "$seed" || status=$?
  wall=$(seconds_between "$started" "$(now)")
  if [[ ! -r /proc/$server/status ]]; then
    echo "the club server is gone:"; cat "$work/server.log"; exit 1
  fi
  hwm=$(status_kb "$server" VmHWM)
  cpu=$(( $(cpu_ticks "$server") - cpu_before ))
  awk -v tables="$tables" -v players="$players" -v s="$seconds" -v wall="$wall" \
    -v hwm="$hwm" -v idle="$idle_rss" -v cpu="$cpu" -v t="$ticks" 'BEGIN {
      c = cpu / t
      printf "server: 1 process, tables=%d players=%d seconds=%d\n", tables, players, s
      printf "memory: peak-VmHWM=%dkB (before the players %dkB) per-table=%.1fkB" \
             " per-table-over-idle=%.1fkB\n", hwm, idle, hwm / tables, (hwm - idle) / tables
      printf "cpu: %.2fs in %.1fs share=%.1f%% of one core, per-table=%.2fms/s\n", \
             c, wall, 100 * c / wall, 1000 * c / wall / tables
    }'
  exit "$status"
fi

clients=${QUORRAL_LOAD_CLIENTS:-50}
delay=${QUORRAL_LOAD_DELAY_MS:-1000}
servers=$(( (clients + 3) / 4 ))

ports=()
for (( i = 0; i < servers; i++ )); do
  people=$(( clients - 4 * i < 4 ? clients - 4 * i : 4 ))
  "$bin/quorral-server" --port 0 --quiet --people "$people" --seed $(( i + 1 )) \
    --computer-delay-ms "$delay" < /dev/null > "$work/server$i.log" 2>&1 &
  pids+=($!)
done
for (( i = 0; i < servers; i++ )); do
  ports+=("$(wait_for_port "$work/server$i.log")")
done
port_list=$(IFS=,; echo "${ports[*]}")

cpu_before=()
for (( i = 0; i < servers; i++ )); do cpu_before+=("$(cpu_ticks "${pids[$i]}")"); done
started=$(now)
"$bin/quorral-load" --ports "$port_list" --per-port 4 --clients "$clients" \
  --seconds "$seconds" --think-ms "$think" --seed "$seed" || status=$?
wall=$(seconds_between "$started" "$(now)")

total_cpu=0
peak=0
total_hwm=0
for (( i = 0; i < servers; i++ )); do
  pid=${pids[$i]}
  if [[ ! -r /proc/$pid/status ]]; then
    echo "server $i (port ${ports[$i]}) is gone:"; cat "$work/server$i.log"; status=1; continue
  fi
  hwm=$(status_kb "$pid" VmHWM)
  total_cpu=$(( total_cpu + $(cpu_ticks "$pid") - cpu_before[i] ))
  total_hwm=$(( total_hwm + hwm ))
  (( hwm > peak )) && peak=$hwm
done
# One table a server: the per-table figures are the per-server ones.
awk -v servers="$servers" -v players="$clients" -v s="$seconds" -v wall="$wall" \
  -v peak="$peak" -v all="$total_hwm" -v cpu="$total_cpu" -v t="$ticks" 'BEGIN {
    c = cpu / t
    printf "servers=%d (one table each) players=%d seconds=%d\n", servers, players, s
    printf "memory: peak-VmHWM=%dkB all-servers-VmHWM=%dkB per-table=%.1fkB\n", \
           peak, all, all / servers
    printf "cpu: %.2fs in %.1fs share=%.1f%% of one core, per-table=%.2fms/s\n", \
           c, wall, 100 * c / wall, 1000 * c / wall / servers
  }'
exit "$status"

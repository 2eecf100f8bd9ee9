#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests, in a folder of its own.
#
#   pg-scratch.sh start DIR   makes a fresh cluster in a new folder under $TMPDIR (/tmp),
#                             named in DIR/cluster, listening only on a Unix socket in that
#                             folder, with a database "quorral"; prints its connection URI
#                             and writes it to DIR/uri
#   pg-scratch.sh stop DIR    stops it and removes its folder
#
# The cluster lives apart from DIR because DIR is often in a build tree the postgres user
# may not enter (a home folder closed to others), or too deep for a Unix socket's name.
#
# On a failure it says why (also in DIR/reason) and exits non-zero. As root it runs the
# PostgreSQL programs as the "postgres" user (initdb refuses root), which then owns DIR.
# PG_BIN names the folder of initdb and pg_ctl; by default the newest
# /usr/lib/postgresql/*/bin, else the PATH's.
set -uo pipefail

usage() {
  echo "usage: pg-scratch.sh start|stop DIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2

reason_file=""
fail() {
  echo "pg-scratch: $*" >&2
  if [ -n "$reason_file" ]; then echo "$*" >"$reason_file" 2>/dev/null; fi
  exit 1
}

server_programs() {
  if [ -n "${PG_BIN:-}" ]; then
    echo "$PG_BIN"
    return
  fi
  local best="" best_major=0 candidate major
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] || continue
    major=${candidate#/usr/lib/postgresql/}
    major=${major%%/*}
    major=${major%%.*}
    if [[ $major =~ ^[0-9]+$ ]] && [ "$major" -gt "$best_major" ]; then
      best=$candidate
      best_major=$major
    fi
  done
  if [ -z "$best" ] && command -v initdb >/dev/null 2>&1; then
    best=$(dirname "$(command -v initdb)")
  fi
  echo "$best"
}

# A URI's query value: everything but unreserved characters percent-encoded.
uri_encode() {
  # Byte by byte, so that a non-ASCII folder name is encoded as its UTF-8 bytes.
  local LC_ALL=C
  local text=$1 out="" char i
  for ((i = 0; i < ${#text}; i++)); do
    char=${text:i:1}
    case $char in
      [A-Za-z0-9/._~-]) out+=$char ;;
      *) out+=$(printf '%%%02X' "'$char") ;;
    esac
  done
  echo "$out"
}

if [ "$action" = stop ] && { [ ! -f "$dir/cluster" ] || [ ! -f "$(cat "$dir/cluster")/data/postmaster.pid" ]; }; then
  # Nothing runs there: never started, or it could not start.
  if [ -f "$dir/cluster" ]; then rm -rf "$(cat "$dir/cluster")" 2>/dev/null; fi
  rm -f "$dir/uri" "$dir/cluster" 2>/dev/null
  exit 0
fi
if [ "$action" = start ]; then reason_file=$dir/reason; fi
for tool in mkdir rm chmod chown id tail tr cat dirname; do
  command -v "$tool" >/dev/null 2>&1 || fail "no $tool on the PATH ($PATH)"
done
mkdir -p "$dir" 2>/dev/null || fail "cannot create $dir"
dir=$(cd "$dir" && pwd) || fail "cannot enter $dir"
# Where the cluster is: a new folder when starting, the one named when stopping.
if [ "$action" = start ]; then
  if [ -f "$dir/cluster" ]; then
    # An earlier run's cluster, if it is still there, is stopped first (below).
    earlier=$(cat "$dir/cluster")
  fi
  home=$(mktemp -d "${TMPDIR:-/tmp}/quorral-pg.XXXXXX") || fail "cannot make a folder in ${TMPDIR:-/tmp}"
  echo "$home" >"$dir/cluster" || fail "cannot write $dir/cluster"
else
  home=$(cat "$dir/cluster")
fi
data=$home/data

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || fail "running as root, and there is no postgres user to run PostgreSQL as"
  as_owner=(runuser -u postgres --)
fi
# The programs run from the cluster's folder: the postgres user may not enter the caller's.
cd "$home" || fail "cannot enter $home"

stop_server() {
  local bin=$1
  [ -f "$data/postmaster.pid" ] || return 0
  # Not running (a crashed server leaves its pid file behind): nothing to stop.
  "${as_owner[@]}" "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1 || return 0
  "${as_owner[@]}" "$bin/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null 2>&1
}

case $action in
  start)
    reason_file=$dir/reason
    rm -f "$dir/uri" "$dir/reason"
    bin=$(server_programs)
    [ -n "$bin" ] && [ -x "$bin/initdb" ] && [ -x "$bin/pg_ctl" ] ||
      fail "no PostgreSQL server programs (initdb, pg_ctl) found: install the postgresql package or set PG_BIN"
    case $home in *"'"* | *'\'*) fail "the folder $home has a quote or backslash in its name" ;; esac
    # The cluster trusts whoever reaches its socket: only its owner (and root) may.
    chmod 700 "$home" || fail "cannot close $home to other users"
    if [ ${#as_owner[@]} -gt 0 ]; then
      chown postgres: "$home" || fail "cannot give $home to the postgres user"
      "${as_owner[@]}" test -w "$home" ||
        fail "the postgres user cannot write in $home (a folder above it is closed to others)"
    fi
    # A cluster an earlier run left running is stopped and its folder removed.
    if [ -n "${earlier:-}" ] && [ -d "$earlier/data" ]; then
      data_now=$data
      data=$earlier/data
      stop_server "$bin" || fail "an earlier cluster in $data does not stop"
      rm -rf "$earlier"
      data=$data_now
    fi
    # The socket's name is "FOLDER/.s.PGSQL.PORT"; nothing else listens in the folder, so any
    # number without a socket there is free.
    port=$((20000 + RANDOM % 40000))
    while [ -e "$home/.s.PGSQL.$port" ]; do port=$((port + 1)); done
    socket=$home/.s.PGSQL.$port
    [ ${#socket} -le 107 ] || fail "the socket path $socket is longer than the 107 bytes a Unix socket may have"

    "${as_owner[@]}" "$bin/initdb" -D "$data" --auth=trust --no-locale -E UTF8 --no-sync \
      >"$home/initdb.log" 2>&1 || fail "initdb failed: $(tail -n 3 "$home/initdb.log" | tr '\n' ' ')"
    # Nothing outside DIR reaches it; its data is thrown away, so no fsync is needed.
    cat >>"$data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$home'
unix_socket_permissions = 0700
port = $port
fsync = off
EOF
    "${as_owner[@]}" "$bin/pg_ctl" -D "$data" -l "$home/server.log" -w -t 60 start >/dev/null 2>&1 ||
      fail "the PostgreSQL server did not start: $(tail -n 3 "$home/server.log" 2>/dev/null | tr '\n' ' ')"
    "${as_owner[@]}" "$bin/createdb" -h "$home" -p "$port" quorral >"$home/createdb.log" 2>&1 ||
      fail "could not create the database quorral: $(tr '\n' ' ' <"$home/createdb.log")"

    uri="postgresql:///quorral?host=$(uri_encode "$home")&port=$port"
    if [ ${#as_owner[@]} -gt 0 ]; then uri+="&user=postgres"; fi
    echo "$uri" >"$dir/uri" || fail "cannot write $dir/uri"
    echo "$uri"
    ;;
  stop)
    rm -f "$dir/uri"
    [ -f "$data/postmaster.pid" ] || exit 0
    bin=$(server_programs)
    [ -n "$bin" ] && [ -x "$bin/pg_ctl" ] || fail "no pg_ctl found to stop the cluster in $data"
    stop_server "$bin" || fail "the cluster in $data did not stop"
    rm -rf "$home"
    rm -f "$dir/cluster"
    ;;
  *) usage ;;
esac

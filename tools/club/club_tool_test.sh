#!/usr/bin/env bash
# quorral-club against a SQLite file of its own: the secret, accounts with and without a
# password, a table, a token that verifies with the secret file, the listing, and the
# refusals of bad input (a non-zero status, one line on stderr, nothing on stdout).
set -euo pipefail
tool=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Nothing of the user's own: the default paths land in the work folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
db=$work/club.sqlite
secret=$work/secret/table-secret
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The secret: a new file, private, never printed, never replaced.
out=$("$tool" init-secret --secret-file "$secret")
[[ $(stat -c %a "$secret") == 600 ]] || fail "secret file mode $(stat -c %a "$secret")"
[[ $(stat -c %a "$(dirname "$secret")") == 700 ]] || fail "secret folder not 0700"
key=$(head -c 64 "$secret")
[[ $key =~ ^[0-9a-f]{64}$ ]] || fail "secret is not 64 hex digits"
[[ $out == *"$secret"* && $out != *"$key"* ]] || fail "init-secret said: $out"
"$tool" init-secret >/dev/null
[[ -f $XDG_CONFIG_HOME/quorral/table-secret ]] || fail "no secret at the default path"

# Accounts: a password from a file, one from the input, one without.
printf 'open sesame\nsecond line\n' >password
"$tool" add-account alice --coins 500 --password-file password --db "$db" >/dev/null
printf 'hunter2\n' | "$tool" add-account bob --db "$db" >/dev/null
"$tool" add-account bot1 --no-password --db "$db" >/dev/null
printf 'new one\n' | "$tool" set-password alice --db "$db" >/dev/null
if grep -q -a -e 'open sesame' -e 'hunter2' -e 'new one' "$db"; then
  fail "a password is in the store as plain text"
fi

"$tool" add-table east --name "East room" --server s1 --address 127.0.0.1:7001 --stake 50 \
  --people 2 --db "$db" >/dev/null

# The token: the documented form, for alice at east, signed with the file's secret.
token=$("$tool" token alice east --secret-file "$secret" --db "$db")
python3 - "$token" "$secret" <<'PY' || fail "token $token"
import base64, hashlib, hmac, sys, time
token, secret_file = sys.argv[1], sys.argv[2]
key = open(secret_file, "rb").read().rstrip()
prefix, payload, signature = token.split(".")
assert prefix == "q1" and len(token) <= 200, token
unpad = lambda s: base64.urlsafe_b64decode(s + "=" * (-len(s) % 4))
mac = hmac.new(key, ("q1." + payload).encode(), hashlib.sha256).digest()
assert hmac.compare_digest(unpad(signature), mac), "signature"
account, table, expiry, token_id = unpad(payload).decode().split("\n")
assert (account, table) == ("alice", "east"), (account, table)
assert abs(int(expiry) - time.time() - 120) < 10, expiry
assert len(token_id) == 32, token_id
PY
long=$("$tool" token bob east --secret-file "$secret" --db "$db" --lifetime 3600)
[[ $long != "$token" ]] || fail "two tokens alike"

# The bulk forms for load runs, and the audit of the store.
"$tool" add-account alice --no-password --if-missing --db "$db" >/dev/null ||
  fail "--if-missing refused an existing account"
"$tool" add-accounts load 3 --db "$db" >/dev/null || fail "add-accounts"
printf 'load0 east\nload2 west\n' >seats
pairs=$("$tool" tokens seats --secret-file "$secret" --db "$db")
[[ $(wc -l <<<"$pairs") == 2 && $pairs == "load0 q1."*$'\n'"load2 q1."* ]] || fail "tokens: $pairs"
audit=$("$tool" audit --db "$db") || fail "audit of a fresh store: $audit"
[[ $audit == *"hands 0"*"the store is whole"* ]] || fail "audit said: $audit"
echo "[main-1] settled hand main-1/1/1 load0+100=20100" >server.log
"$tool" audit --logged server.log --db "$db" >audit.out && fail "a logged hand missing from the store passed"
grep -q "logged as settled but not in the store: main-1/1/1" audit.out || fail "$(cat audit.out)"

list=$("$tool" list --db "$db")
for line in 'east  "East room"  stake 50, 2 people, s1 at 127.0.0.1:7001' \
  'alice  coins 500, wins 0, losses 0' 'bob  coins 20000, wins 0, losses 0' \
  'bot1  coins 20000, wins 0, losses 0, no password'; do
  [[ $list == *"$line"* ]] || fail "list lacks \"$line\": $list"
done

# Bad input: STATUS, what the one error line says, the arguments.
refused() {
  local status=$1 says=$2
  shift 2
  local got=0
  "$tool" "$@" </dev/null >stdout 2>stderr || got=$?
  [[ $got == "$status" ]] || fail "$* ended with $got, not $status"
  [[ ! -s stdout ]] || fail "$* printed: $(cat stdout)"
  grep -q -F -e "$says" stderr || fail "$* said: $(cat stderr)"
  [[ $status == 2 || $(wc -l <stderr) == 1 ]] || fail "$* said more than a line: $(cat stderr)"
}
refused 2 'unknown command' frobnicate
refused 1 'is not an account name' add-account 'al ice' --no-password --db "$db"
refused 1 'account alice exists already' add-account alice --no-password --db "$db"
refused 1 'the password for carol is empty' add-account carol --db "$db"
refused 1 '--coins wants a whole number' add-account carol --coins -5 --no-password --db "$db"
refused 2 'exclude each other' add-account carol --no-password --password-file password --db "$db"
refused 2 'unknown option --password' add-account carol --password secret --db "$db"
refused 1 'cannot read the password file' add-account carol --password-file nothing --db "$db"
refused 1 'no account nobody' set-password nobody --password-file password --db "$db"
refused 2 '--name is required' add-table west --server s1 --address h:1 --db "$db"
refused 1 '--address wants HOST:PORT' add-table west --name W --server s1 --address h --db "$db"
refused 1 "cannot hold '\$'" add-table west --name 'W$2' --server s1 --address h:1 --db "$db"
refused 1 '--people wants a whole number from 1 to 4' add-table west --name W --server s1 \
  --address h:1 --people 5 --db "$db"
refused 2 'missing arguments' token alice --secret-file "$secret" --db "$db"
refused 1 'no account nobody' token nobody east --secret-file "$secret" --db "$db"
refused 1 '--lifetime wants' token alice east --lifetime 0 --secret-file "$secret" --db "$db"
printf 'load0\n' >short-seats
refused 1 'short-seats line 1: want "ACCOUNT TABLE"' tokens short-seats --secret-file "$secret" \
  --db "$db"
refused 1 'is not an account name' add-accounts 'no name' 3 --db "$db"
chmod 644 "$secret"
refused 1 "is readable by others (mode 0644): chmod 600 $secret" token alice east \
  --secret-file "$secret" --db "$db"
grep -q -F "$key" stderr && fail "the secret was printed"
echo "quorral-club: all subcommands and refusals as expected"

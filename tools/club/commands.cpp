/*
 * Implements the club tool's subcommands over an account store, opened from --db or a default
 * location, and a table secret file. commands() returns a static table that pairs each subcommand
 * name with its usage, help text, ArgumentRules and handler function. A handler receives the
 * already parsed Arguments, checks the text it needs, mostly before opening the store, then prints
 * a result line or report. Input that cannot be used throws InputError and a misshaped command
 * line throws UsageError. Only audit returns a nonzero status.
 */
#include "commands.h"

#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "club/account_store.h"
#include "club/open_store.h"
#include "club/password_hash.h"
#include "club/table_secret.h"
#include "club/table_token.h"
#include "password_input.h"

namespace quorral::clubtool {

namespace {

using club::AccountStore;

constexpr std::int64_t kDefaultCoins = 20000;
// Bounds --coins and --stake at a quarter of the int64 range, so four such amounts still sum
// within int64.
constexpr std::int64_t kMaxCoins = std::numeric_limits<std::int64_t>::max() / 4;
// A token is taken once at the login, so it only has to outlive the start of
// a client; a day covers any script that makes its tokens ahead.
constexpr std::int64_t kMaxTokenLifetimeS = 24 * 60 * 60;

// openStore and storeName share the same --db fallback, so the printed location is the store that
// was opened.
std::unique_ptr<AccountStore> openStore(const Arguments& arguments) {
  return club::openStore(arguments.value("--db").value_or(club::defaultStorePath()));
}

std::string storeName(const Arguments& arguments) {
  return club::locationForDisplay(arguments.value("--db").value_or(club::defaultStorePath()));
}

std::string secretPath(const Arguments& arguments) {
  return arguments.value("--secret-file").value_or(club::defaultSecretPath());
}

// Returns a reference into the Arguments' positionals, valid only while those Arguments live.
const std::string& accountName(const Arguments& arguments) {
  const std::string& name = arguments.positional(0);
  if (!club::isValidAccountName(name))
    throw InputError("\"" + name + "\" is not an account name: 1 to " +
                     std::to_string(club::kAccountNameMaxBytes) +
                     " letters, digits, _ or - (it travels in the login's 16 bytes)");
  return name;
}

const std::string& tableId(const std::string& id) {
  if (!club::isValidTableId(id))
    throw InputError("\"" + id + "\" is not a table id: 1 to " +
                     std::to_string(club::kTableIdMaxBytes) + " letters, digits, _ or -");
  return id;
}

// The room name reaches the table client as a field of its '$'-separated
// command line.
std::string roomName(const std::string& name) {
  if (name.empty()) throw InputError("--name wants the room's name, not an empty text");
  for (const char c : name) {
    if (c == '$') throw InputError("--name cannot hold '$', the client's field separator");
    // Bytes below 0x20 and DEL are refused; bytes from 0x80 up pass, so UTF-8 names are kept.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw InputError("--name cannot hold control characters");
  }
  return name;
}

std::string serverName(const std::string& name) {
  if (name.empty()) throw InputError("--server wants the name of the server process");
  // Unlike roomName, a plain space (0x20) is refused too.
  for (const char c : name)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      throw InputError("--server cannot hold spaces or control characters");
  return name;
}

// "host:port", the host a name or an address ("[v6]" for IPv6).
std::string tableAddress(const std::string& address) {
  // rfind splits at the last colon, so "[::1]:7000" keeps the IPv6 colons in its host; a colon at
  // index 0 means an empty host, as in ":7000".
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw InputError("--address wants HOST:PORT, not \"" + address + "\"");
  for (const char c : address.substr(0, colon))
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      throw InputError("--address cannot hold spaces or control characters");
  // The number is discarded; the call only enforces a port from 1 to 65535, so "host:0" and
  // "host:" throw.
  parseNumber("--address's port", address.substr(colon + 1), 1, 65535);
  return address;
}

int initSecret(const Arguments& arguments) {
  const std::string path = secretPath(arguments);
  club::TableSecret::create(path);
  std::cout << "wrote a new table secret to " << path
            << " (mode 0600); give the lobby and every server the same file\n";
  return 0;
}

// --coins, or the coins a new account starts with.
std::int64_t startingCoins(const Arguments& arguments) {
  // The default is passed as text through the same parse, so both paths get the same range check.
  return parseNumber("--coins", arguments.value("--coins").value_or(std::to_string(kDefaultCoins)),
                     0, kMaxCoins);
}

// --lifetime, or the lifetime of a token the lobby makes.
std::int64_t tokenLifetime(const Arguments& arguments) {
  const std::optional<std::string> given = arguments.value("--lifetime");
  // Without --lifetime the library's kTokenLifetimeS is used as it is, without the
  // 1..kMaxTokenLifetimeS check.
  return given ? parseNumber("--lifetime", *given, 1, kMaxTokenLifetimeS) : club::kTokenLifetimeS;
}

std::string signedToken(const std::string& account, const std::string& table, std::int64_t now,
                        std::int64_t lifetime, const club::TableSecret& secret) {
  club::TableToken made = club::newToken(account, table, now);
  // Overrides the expiry that newToken chose before the token is signed: now 1000 and --lifetime
  // 60 give expiresAt 1060.
  made.expiresAt = now + lifetime;
  return club::signToken(made, secret);
}

int addAccount(const Arguments& arguments) {
  const std::string& name = accountName(arguments);
  // Checked before the store is opened, so a conflicting command line touches nothing.
  if (arguments.has("--no-password") && arguments.value("--password-file"))
    throw UsageError("--no-password and --password-file exclude each other");
  club::Account account;
  account.name = name;
  account.coins = startingCoins(arguments);
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  // --if-missing returns before any password is read, so an existing account keeps its coins and
  // password and nothing is prompted.
  if (store->findAccount(name)) {
    // A script that makes its account on the first run only.
    if (arguments.has("--if-missing")) return 0;
    throw InputError("account " + name + " exists already");
  }
  if (!arguments.has("--no-password"))
    account.passwordHash =
        club::hashPassword(readNewPassword(arguments.value("--password-file"), name));
  // A false result here means the name appeared after findAccount and before this call.
  if (!store->createAccount(account)) throw InputError("account " + name + " exists already");
  std::cout << "added account " << name << " with " << account.coins << " coins"
            << (account.passwordHash.empty() ? ", no password" : "") << " to "
            << storeName(arguments) << '\n';
  return 0;
}

// Accounts PREFIX0 .. PREFIX(N-1) without a password, for load and crash
// runs whose players come with tokens from `tokens`.
int addAccounts(const Arguments& arguments) {
  const std::string& prefix = arguments.positional(0);
  // COUNT must be from 1 to 100000.
  const std::int64_t count = parseNumber("COUNT", arguments.positional(1), 1, 100'000);
  // Only PREFIX(COUNT-1), the name with the most digits, is checked: prefix "p" with COUNT 1000
  // checks "p999".
  if (!club::isValidAccountName(prefix + std::to_string(count - 1)))
    throw InputError("\"" + prefix + "\" followed by a number is not an account name: 1 to " +
                     std::to_string(club::kAccountNameMaxBytes) + " letters, digits, _ or -");
  club::Account account;
  account.coins = startingCoins(arguments);
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  std::int64_t added = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    account.name = prefix + std::to_string(i);
    // One Account is reused and only its name changes; a name that already exists is skipped, not
    // counted, and shows up in the "existed" figure, so a rerun is harmless.
    added += store->createAccount(account) ? 1 : 0;
  }
  std::cout << "added " << added << " accounts " << prefix << "0.." << prefix << count - 1
            << " with " << account.coins << " coins, no password (" << count - added
            << " existed) to " << storeName(arguments) << '\n';
  return 0;
}

int setPassword(const Arguments& arguments) {
  const std::string& name = accountName(arguments);
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  // Existence is checked before the password is read, so a wrong name prompts for nothing.
  if (!store->findAccount(name))
    throw InputError("no account " + name + " in " + storeName(arguments));
  store->setPasswordHash(
      name, club::hashPassword(readNewPassword(arguments.value("--password-file"), name)));
  std::cout << "set the password of " << name << '\n';
  return 0;
}

int addTable(const Arguments& arguments) {
  club::TableInfo table;
  table.id = tableId(arguments.positional(0));
  table.name = roomName(arguments.required("--name"));
  table.server = serverName(arguments.required("--server"));
  table.address = tableAddress(arguments.required("--address"));
  // Without --stake or --people the table keeps TableInfo's defaults; --people must be from 1 to
  // 4.
  if (const auto stake = arguments.value("--stake"))
    table.stake = parseNumber("--stake", *stake, 1, kMaxCoins);
  if (const auto people = arguments.value("--people"))
    table.people = static_cast<int>(parseNumber("--people", *people, 1, 4));
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  // Looked up before saveTable only to choose the message; an update also gets a fresh TableInfo,
  // so an omitted --stake or --people goes back to its default, not the stored value.
  const bool known = store->findTable(table.id).has_value();
  store->saveTable(table);
  std::cout << (known ? "updated table " : "added table ") << table.id << " (" << table.name
            << ", stake " << table.stake << ", " << table.people << " people) on " << table.server
            << " at " << table.address << '\n';
  return 0;
}

// An empty seat is free and shows as "-"; kComputerSeat shows as "computer"; any other seat shows
// the account name.
std::string seatText(const std::string& seat) {
  if (seat.empty()) return "-";
  if (seat == club::kComputerSeat) return "computer";
  return seat;
}

int list(const Arguments& arguments) {
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  const std::vector<club::TableInfo> tables = store->listTables();
  std::cout << "tables (" << tables.size() << "):\n";
  for (const club::TableInfo& table : tables) {
    std::cout << "  " << table.id << "  \"" << table.name << "\"  stake " << table.stake << ", "
              << table.people << " people, " << table.server << " at " << table.address
              << "\n    seats:";
    for (const std::string& seat : table.seats) std::cout << ' ' << seatText(seat);
    if (table.seats.empty()) std::cout << " none taken";
    std::cout << '\n';
  }
  const std::vector<club::Account> accounts = store->listAccounts();
  std::cout << "accounts (" << accounts.size() << "):\n";
  for (const club::Account& account : accounts)
    std::cout << "  " << account.name << "  coins " << account.coins << ", wins " << account.wins
              << ", losses " << account.losses
              << (account.passwordHash.empty() ? ", no password" : "") << '\n';
  return 0;
}

// The account name, table id, lifetime and secret file are all checked before the store opens; the
// table is checked only for its shape, never looked up in the store.
int token(const Arguments& arguments) {
  const std::string& account = accountName(arguments);
  const std::string& table = tableId(arguments.positional(1));
  const std::int64_t lifetime = tokenLifetime(arguments);
  const club::TableSecret secret = club::TableSecret::fromFile(secretPath(arguments));
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  if (!store->findAccount(account))
    throw InputError("no account " + account + " in " + storeName(arguments));
  // Seconds since the epoch, which is also the clock the expiry is counted from.
  const std::int64_t now = std::time(nullptr);
  std::cout << signedToken(account, table, now, lifetime, secret) << '\n';
  return 0;
}

// One token a line of FILE ("ACCOUNT TABLE"), printed as "ACCOUNT TOKEN":
// a load run's thousand players in one call.
int tokens(const Arguments& arguments) {
  // The secret is read and now is taken once, so every token of one run has the same expiry.
  const std::int64_t lifetime = tokenLifetime(arguments);
  const club::TableSecret secret = club::TableSecret::fromFile(secretPath(arguments));
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  std::ifstream seats(arguments.positional(0));
  if (!seats) throw InputError("cannot read " + arguments.positional(0));
  const std::int64_t now = std::time(nullptr);
  std::string line;
  for (int number = 1; std::getline(seats, line); ++number) {
    std::istringstream words(line);
    std::string account, table, more;
    // Blank lines are skipped but still counted, so the line numbers in errors match the file.
    if (!(words >> account)) continue;
    // A line must hold exactly two words.
    if (!(words >> table) || (words >> more))
      throw InputError(arguments.positional(0) + " line " + std::to_string(number) +
                       ": want \"ACCOUNT TABLE\"");
    // A bad line throws mid-run, after the tokens of earlier lines have already been printed.
    if (!club::isValidAccountName(account) || !store->findAccount(account))
      throw InputError(arguments.positional(0) + " line " + std::to_string(number) +
                       ": no account " + account + " in " + storeName(arguments));
    // tableId throws InputError for a malformed table id.
    std::cout << account << ' ' << signedToken(account, tableId(table), now, lifetime, secret)
              << '\n';
  }
  return 0;
}

// The check after a crash: every account's coins are its starting coins
// plus what its settled hands applied, and every hand a server logged as
// settled ("settled hand KEY" in the files given) is in the store.
int audit(const Arguments& arguments) {
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  const club::StoreTotals totals = store->totals();
  std::cout << "accounts " << totals.accounts << ", coins " << totals.coins << ", starting coins "
            << totals.initialCoins << ", hands " << totals.hands << " (" << totals.seatRows
            << " seats), tax " << totals.tax << ", applied " << totals.applied << '\n';
  int faults = 0;
  for (const std::string& name : store->unbalancedAccounts()) {
    std::cout << "unbalanced account " << name << '\n';
    ++faults;
  }
  // The store's coins must equal starting coins plus applied changes: starting 40000 and applied
  // -500 need coins 39500.
  if (totals.coins != totals.initialCoins + totals.applied) {
    std::cout << "the coins are not the starting coins plus the applied changes\n";
    ++faults;
  }
  if (const auto logs = arguments.value("--logged")) {
    std::ifstream log(*logs);
    if (!log) throw InputError("cannot read " + *logs);
    constexpr std::string_view kSettled = "settled hand ";
    std::int64_t logged = 0;
    std::string line;
    while (std::getline(log, line)) {
      const std::size_t at = line.find(kSettled);
      // "already settled hand" lines name a hand written before.
      if (at == std::string::npos || (at > 0 && line[at - 1] != ' ' && line[at - 1] != ']'))
        continue;
      std::istringstream rest(line.substr(at + kSettled.size()));
      std::string key;
      // The key is the first whitespace-separated word after the marker.
      rest >> key;
      ++logged;
      if (!store->handSettled(key)) {
        std::cout << "logged as settled but not in the store: " << key << '\n';
        ++faults;
      }
    }
    std::cout << "hands logged as settled: " << logged << '\n';
  }
  std::cout << (faults == 0 ? "audit: the store is whole\n" : "audit: FAULTS\n");
  // Exit status 1 on any fault, so scripts can test the audit.
  return faults == 0 ? 0 : 1;
}

}  // namespace

// Built once, on the first call. Each entry's braces give the count of positionals, the value
// options and the flags that Arguments enforces; the usage string is text only, so both must be
// changed together.
const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"init-secret",
       "[--secret-file PATH]",
       "write a new table secret for the lobby and the servers; never replaces one",
       {0, {"--secret-file", "--db"}, {}},
       initSecret},
      {"add-account",
       "NAME [--coins N] [--no-password | --password-file FILE] [--if-missing] [--db LOCATION]",
       "add an account (20000 coins); the password is the file's or the input's first line;\n"
       "      with --if-missing an account of that name is left as it is",
       {1, {"--coins", "--password-file", "--db"}, {"--no-password", "--if-missing"}},
       addAccount},
      {"add-accounts",
       "PREFIX COUNT [--coins N] [--db LOCATION]",
       "add accounts PREFIX0 .. PREFIX(COUNT-1) without a password, for load runs",
       {2, {"--coins", "--db"}, {}},
       addAccounts},
      {"set-password",
       "NAME [--password-file FILE] [--db LOCATION]",
       "set an account's password from the file's or the input's first line",
       {1, {"--password-file", "--db"}, {}},
       setPassword},
      {"add-table",
       "ID --name TEXT --server NAME --address HOST:PORT [--stake N] [--people N] [--db LOCATION]",
       "add a table, or change one with that id",
       {1, {"--name", "--server", "--address", "--stake", "--people", "--db"}, {}},
       addTable},
      {"list",
       "[--db LOCATION]",
       "show the tables with their seats, then the accounts",
       {0, {"--db"}, {}},
       list},
      {"token",
       "ACCOUNT TABLE [--secret-file PATH] [--lifetime SECONDS] [--db LOCATION]",
       "print a signed table token for an existing account, for scripts and load runs",
       {2, {"--secret-file", "--lifetime", "--db"}, {}},
       token},
      {"tokens",
       "FILE [--secret-file PATH] [--lifetime SECONDS] [--db LOCATION]",
       "for each line \"ACCOUNT TABLE\" of FILE print \"ACCOUNT TOKEN\", for load runs",
       {1, {"--secret-file", "--lifetime", "--db"}, {}},
       tokens},
      {"audit",
       "[--logged LOGFILE] [--db LOCATION]",
       "check that every account's coins match its settled hands and, with --logged, that\n"
       "      every hand a server logged as settled is in the store; status 1 if not",
       {0, {"--logged", "--db"}, {}},
       audit},
  };
  return all;
}

}  // namespace quorral::clubtool

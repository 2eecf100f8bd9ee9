#include "commands.h"

#include <ctime>
#include <iostream>
#include <limits>
#include <memory>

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
constexpr std::int64_t kMaxCoins = std::numeric_limits<std::int64_t>::max() / 4;
// A token is taken once at the login, so it only has to outlive the start of
// a client; a day covers any script that makes its tokens ahead.
constexpr std::int64_t kMaxTokenLifetimeS = 24 * 60 * 60;

std::unique_ptr<AccountStore> openStore(const Arguments& arguments) {
  return club::openStore(arguments.value("--db").value_or(club::defaultStorePath()));
}

std::string storeName(const Arguments& arguments) {
  return club::locationForDisplay(arguments.value("--db").value_or(club::defaultStorePath()));
}

std::string secretPath(const Arguments& arguments) {
  return arguments.value("--secret-file").value_or(club::defaultSecretPath());
}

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
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw InputError("--name cannot hold control characters");
  }
  return name;
}

std::string serverName(const std::string& name) {
  if (name.empty()) throw InputError("--server wants the name of the server process");
  for (const char c : name)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      throw InputError("--server cannot hold spaces or control characters");
  return name;
}

// "host:port", the host a name or an address ("[v6]" for IPv6).
std::string tableAddress(const std::string& address) {
  const std::size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw InputError("--address wants HOST:PORT, not \"" + address + "\"");
  for (const char c : address.substr(0, colon))
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      throw InputError("--address cannot hold spaces or control characters");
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

int addAccount(const Arguments& arguments) {
  const std::string& name = accountName(arguments);
  if (arguments.has("--no-password") && arguments.value("--password-file"))
    throw UsageError("--no-password and --password-file exclude each other");
  club::Account account;
  account.name = name;
  account.coins = parseNumber(
      "--coins", arguments.value("--coins").value_or(std::to_string(kDefaultCoins)), 0, kMaxCoins);
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  if (store->findAccount(name)) throw InputError("account " + name + " exists already");
  if (!arguments.has("--no-password"))
    account.passwordHash =
        club::hashPassword(readNewPassword(arguments.value("--password-file"), name));
  if (!store->createAccount(account)) throw InputError("account " + name + " exists already");
  std::cout << "added account " << name << " with " << account.coins << " coins"
            << (account.passwordHash.empty() ? ", no password" : "") << " to "
            << storeName(arguments) << '\n';
  return 0;
}

int setPassword(const Arguments& arguments) {
  const std::string& name = accountName(arguments);
  const std::unique_ptr<AccountStore> store = openStore(arguments);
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
  if (const auto stake = arguments.value("--stake"))
    table.stake = parseNumber("--stake", *stake, 1, kMaxCoins);
  if (const auto people = arguments.value("--people"))
    table.people = static_cast<int>(parseNumber("--people", *people, 1, 4));
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  const bool known = store->findTable(table.id).has_value();
  store->saveTable(table);
  std::cout << (known ? "updated table " : "added table ") << table.id << " (" << table.name
            << ", stake " << table.stake << ", " << table.people << " people) on " << table.server
            << " at " << table.address << '\n';
  return 0;
}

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

int token(const Arguments& arguments) {
  const std::string& account = accountName(arguments);
  const std::string& table = tableId(arguments.positional(1));
  const std::int64_t lifetime =
      arguments.value("--lifetime")
          ? parseNumber("--lifetime", *arguments.value("--lifetime"), 1, kMaxTokenLifetimeS)
          : club::kTokenLifetimeS;
  const club::TableSecret secret = club::TableSecret::fromFile(secretPath(arguments));
  const std::unique_ptr<AccountStore> store = openStore(arguments);
  if (!store->findAccount(account))
    throw InputError("no account " + account + " in " + storeName(arguments));
  const std::int64_t now = std::time(nullptr);
  club::TableToken made = club::newToken(account, table, now);
  made.expiresAt = now + lifetime;
  std::cout << club::signToken(made, secret) << '\n';
  return 0;
}

}  // namespace

const std::vector<Command>& commands() {
  static const std::vector<Command> all = {
      {"init-secret",
       "[--secret-file PATH]",
       "write a new table secret for the lobby and the servers; never replaces one",
       {0, {"--secret-file", "--db"}, {}},
       initSecret},
      {"add-account",
       "NAME [--coins N] [--no-password | --password-file FILE] [--db LOCATION]",
       "add an account (20000 coins); the password is the file's or the input's first line",
       {1, {"--coins", "--password-file", "--db"}, {"--no-password"}},
       addAccount},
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
  };
  return all;
}

}  // namespace quorral::clubtool

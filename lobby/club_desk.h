#pragma once
// The lobby's club business, without a window: signing in, opening an account, the table
// list as the player sees it, and the command line that sits a player at a table. The pages
// show what it answers; tests drive it against a store of their own.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "client_command_line.h"
#include "club/account_store.h"
#include "club/table_secret.h"

namespace quorral::lobby {

// New accounts start with this many coins.
inline constexpr std::int64_t kStartingCoins = 20000;
// Passwords shorter than this are refused when an account is opened.
inline constexpr qsizetype kMinPasswordLength = 6;
// A player sits down only with at least this many times the table's stake: enough for a
// run of lost hands, so that nobody sits down to lose everything in the first few.
inline constexpr std::int64_t kStakesToSit = 20;
// A server not heard from for longer than this is taken to be down.
inline constexpr std::int64_t kServerSilenceS = 60;

enum class TableState { Open, Full, Offline };

// One line of the table list.
struct TableRow {
  QString id;
  QString name;
  std::int64_t stake = 0;
  // The four seats as shown: an account name, 电脑 or 空位.
  QStringList seats;
  TableState state = TableState::Open;
};

// 有空位, 已满 or 服务器离线.
QString describeTableState(TableState state);

// What signing in or opening an account came to: the account, or why not.
struct SignIn {
  std::optional<club::Account> account;
  QString problem;
};

// The client's command line for a table, or why the player cannot sit there.
struct Seating {
  std::optional<LaunchFields> fields;
  QString refusal;
};

class ClubDesk {
 public:
  // The secret may be missing (unreadable file): then everything but sitting down works,
  // and sitting down says why not with secretProblem.
  ClubDesk(club::AccountStore& store, std::optional<club::TableSecret> secret,
           QString secretProblem = {});

  // A wrong name and a wrong password get the same answer, so that the sign-in page tells
  // nobody which names exist.
  SignIn signIn(const QString& name, const QString& password);
  SignIn createAccount(const QString& name, const QString& password, const QString& confirmation);
  // The account as the store has it now (coins change as hands are settled).
  SignIn reload(const QString& name);

  // Throws club::StoreError.
  std::vector<TableRow> tableRows(std::int64_t now);

  // The fields come from `base` (proxy, lobby title, caption) with the player's own
  // filled in: the account as the user name, a signed token as the verification string,
  // the table's address and its name as the room. A full or offline table, too few coins
  // or a missing secret is refused with the reason.
  Seating sitDown(const QString& account, const QString& tableId, std::int64_t now,
                  const LaunchFields& base);
  // The first table in the list the account may sit at now, or empty.
  QString firstOpenTableFor(const QString& account, std::int64_t now);

 private:
  QString refusalFor(const club::Account& account, const club::TableInfo& table,
                     const std::vector<club::ServerInfo>& live);
  std::vector<club::ServerInfo> liveServers(std::int64_t now);

  club::AccountStore& store_;
  std::optional<club::TableSecret> secret_;
  QString secretProblem_;
};

// The first line of a password file, without its line end; nullopt when it cannot be read.
std::optional<QString> readPasswordFile(const QString& path);

// Seconds since the Unix epoch, as tokens and heartbeats count them.
std::int64_t secondsNow();

}  // namespace quorral::lobby

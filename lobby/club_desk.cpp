/*
 * Implements ClubDesk's club business over an AccountStore: signing in, opening accounts,
 * reloading, the table list and sitting down. A table's state comes from seatsOf, which pads the
 * seats to four and fills computer seats from the end, and from the servers heard from within
 * kServerSilenceS. refusalFor combines that state with the coin rule, and both sitDown and
 * firstOpenTableFor rely on it. Store failures become a message, except in tableRows, which lets
 * them through.
 */
#include "club_desk.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "club/password_hash.h"
#include "club/table_token.h"

namespace quorral::lobby {

namespace {

constexpr int kSeatsAtATable = 4;

QString fromUtf8(const std::string& text) {
  // Passing the size keeps text with embedded NUL bytes whole.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString storeProblem(const std::exception& error) {
  return QStringLiteral("账号库出错：%1").arg(QString::fromUtf8(error.what()));
}

// The seats as the server last wrote them. A table it has not written yet (or one it wrote
// before it was given fewer seats for people) lists more free seats than it has people's
// seats: the last of those are the computer players'.
std::vector<std::string> seatsOf(const club::TableInfo& table) {
  std::vector<std::string> seats = table.seats;
  // Pads with empty (free) seats, or cuts extra entries, to exactly four.
  seats.resize(kSeatsAtATable);
  const auto computers = std::count(seats.begin(), seats.end(), club::kComputerSeat);
  // people is clamped to 1..4. For example, seats {"a","","",""} with 2 people and no computer
  // seats gives missing = 4 - 2 - 0 = 2, so seats 3 and 2 become computer seats.
  auto missing = kSeatsAtATable - std::clamp(table.people, 1, kSeatsAtATable) - computers;
  // Fills from the last seat backwards; occupied seats are skipped, and nothing changes when
  // missing is zero or less.
  for (auto seat = seats.rbegin(); seat != seats.rend() && missing > 0; ++seat) {
    if (!seat->empty()) continue;
    *seat = std::string(club::kComputerSeat);
    --missing;
  }
  return seats;
}

bool hasFreeSeat(const club::TableInfo& table) {
  const std::vector<std::string> seats = seatsOf(table);
  return std::find(seats.begin(), seats.end(), std::string()) != seats.end();
}

TableState stateOf(const club::TableInfo& table, const std::vector<club::ServerInfo>& live) {
  // A table that names no server is never running, even when a live server has an empty name.
  const bool running = std::any_of(live.begin(), live.end(), [&](const club::ServerInfo& s) {
    return !table.server.empty() && s.name == table.server;
  });
  if (!running) return TableState::Offline;
  return hasFreeSeat(table) ? TableState::Open : TableState::Full;
}

// "host:port", or "[v6 address]:port".
std::optional<std::pair<QString, QString>> splitAddress(const std::string& address) {
  const QString text = fromUtf8(address);
  // The last colon splits host from port, so a bracketed IPv6 host keeps its own colons. No colon,
  // or a colon first, is refused.
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0) return std::nullopt;
  QString host = text.left(colon);
  const QString port = text.mid(colon + 1);
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
    host = host.mid(1, host.size() - 2);
  bool isNumber = false;
  const int number = port.toInt(&isNumber);
  if (host.isEmpty() || !isNumber || number < 1 || number > 65535) return std::nullopt;
  // The port is written back as a number, so "host:08080" yields port "8080".
  return std::pair{host, QString::number(number)};
}

}  // namespace

QString describeTableState(TableState state) {
  switch (state) {
    case TableState::Open: return QStringLiteral("有空位");
    case TableState::Full: return QStringLiteral("已满");
    case TableState::Offline: return QStringLiteral("服务器离线");
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

ClubDesk::ClubDesk(club::AccountStore& store, std::optional<club::TableSecret> secret,
                   QString secretProblem)
    : store_(store), secret_(std::move(secret)), secretProblem_(std::move(secretProblem)) {}

SignIn ClubDesk::signIn(const QString& name, const QString& password) {
  // The name is checked trimmed, but the password is used exactly as typed.
  if (name.trimmed().isEmpty() || password.isEmpty())
    return {std::nullopt, QStringLiteral("请输入账号和密码")};
  try {
    std::optional<club::Account> account = store_.findAccount(name.trimmed().toStdString());
    // An account with an empty hash can never sign in.
    if (!account || account->passwordHash.empty() ||
        !club::passwordMatches(account->passwordHash, password.toStdString()))
      return {std::nullopt, QStringLiteral("账号或密码错误")};
    return {std::move(account), {}};
  } catch (const std::exception& error) {
    return {std::nullopt, storeProblem(error)};
  }
}

SignIn ClubDesk::createAccount(const QString& name, const QString& password,
                               const QString& confirmation) {
  const std::string accountName = name.trimmed().toStdString();
  // The trimmed name is the one that is validated, stored and returned.
  if (!club::isValidAccountName(accountName))
    return {std::nullopt, QStringLiteral("账号须为 1 到 %1 个英文字母、数字、下划线 _ 或减号 -")
                              .arg(club::kAccountNameMaxBytes)};
  if (password.size() < kMinPasswordLength)
    return {std::nullopt, QStringLiteral("密码至少要 %1 个字符").arg(kMinPasswordLength)};
  if (password != confirmation) return {std::nullopt, QStringLiteral("两次输入的密码不一样")};
  try {
    club::Account account;
    account.name = accountName;
    account.passwordHash = club::hashPassword(password.toStdString());
    account.coins = kStartingCoins;
    // A false result means the name is taken. Store failures arrive as StoreError, and any other
    // exception is reported as not being able to save the password.
    if (!store_.createAccount(account))
      return {std::nullopt,
              QStringLiteral("账号“%1”已有人使用，请换一个").arg(fromUtf8(accountName))};
    // The returned account carries no hash; the store keeps it.
    account.passwordHash.clear();
    return {std::move(account), {}};
  } catch (const club::StoreError& error) {
    return {std::nullopt, storeProblem(error)};
  } catch (const std::exception& error) {
    return {std::nullopt, QStringLiteral("无法保存密码：%1").arg(QString::fromUtf8(error.what()))};
  }
}

SignIn ClubDesk::reload(const QString& name) {
  try {
    // The name is looked up as given, not trimmed.
    std::optional<club::Account> account = store_.findAccount(name.toStdString());
    if (!account) return {std::nullopt, QStringLiteral("账号“%1”已不存在").arg(name)};
    account->passwordHash.clear();
    return {std::move(account), {}};
  } catch (const std::exception& error) {
    return {std::nullopt, storeProblem(error)};
  }
}

std::vector<club::ServerInfo> ClubDesk::liveServers(std::int64_t now) {
  std::vector<club::ServerInfo> servers = store_.listServers();
  std::erase_if(servers, [now](const club::ServerInfo& server) {
    // Strictly longer than kServerSilenceS counts as down. For example, with now = 1000, lastSeen
    // 940 stays and 939 is dropped.
    return now - server.lastSeen > kServerSilenceS;
  });
  return servers;
}

std::vector<TableRow> ClubDesk::tableRows(std::int64_t now) {
  const std::vector<club::ServerInfo> live = liveServers(now);
  std::vector<TableRow> rows;
  // Store errors are not caught here; callers must handle StoreError.
  for (const club::TableInfo& table : store_.listTables()) {
    TableRow row;
    row.id = fromUtf8(table.id);
    row.name = fromUtf8(table.name);
    row.stake = table.stake;
    // Seats come from seatsOf, so padded computer seats show as computer players and not as free.
    for (const std::string& seat : seatsOf(table)) {
      if (seat.empty())
        row.seats << QStringLiteral("空位");
      else if (seat == club::kComputerSeat)
        row.seats << QStringLiteral("电脑");
      else
        row.seats << fromUtf8(seat);
    }
    row.state = stateOf(table, live);
    rows.push_back(std::move(row));
  }
  return rows;
}

QString ClubDesk::refusalFor(const club::Account& account, const club::TableInfo& table,
                             const std::vector<club::ServerInfo>& live) {
  // State is checked before coins, so a full or offline table is refused for that reason first.
  switch (stateOf(table, live)) {
    case TableState::Offline:
      return QStringLiteral("“%1”的服务器离线，暂时不能入座").arg(fromUtf8(table.name));
    case TableState::Full: return QStringLiteral("“%1”已经坐满了").arg(fromUtf8(table.name));
    case TableState::Open: break;
  }
  // For example, a stake of 100 needs 20 * 100 = 2000 coins.
  const std::int64_t needed = kStakesToSit * table.stake;
  if (account.coins < needed)
    return QStringLiteral("金币不足：“%1”底注 %2，至少要有 %3 金币才能入座，你有 %4")
        .arg(fromUtf8(table.name))
        .arg(table.stake)
        .arg(needed)
        .arg(account.coins);
  return {};
}

Seating ClubDesk::sitDown(const QString& accountName, const QString& tableId, std::int64_t now,
                          const LaunchFields& base) {
  try {
    const std::optional<club::Account> account = store_.findAccount(accountName.toStdString());
    // Checks run in order: account, table, refusal, secret, address. The first failure is the
    // answer, and no token is issued before all of them pass.
    if (!account) return {std::nullopt, QStringLiteral("账号“%1”已不存在").arg(accountName)};
    const std::optional<club::TableInfo> table = store_.findTable(tableId.toStdString());
    if (!table) return {std::nullopt, QStringLiteral("这张牌桌已经撤掉了")};
    if (QString refusal = refusalFor(*account, *table, liveServers(now)); !refusal.isEmpty())
      return {std::nullopt, refusal};
    if (!secret_) return {std::nullopt, QStringLiteral("无法签发入座凭证：%1").arg(secretProblem_)};
    const auto address = splitAddress(table->address);
    if (!address)
      return {std::nullopt,
              QStringLiteral("牌桌的地址“%1”不对，请告诉管理员").arg(fromUtf8(table->address))};

    // The token ties the account name, the table id and the current second together, and is then
    // signed with the secret.
    const club::TableToken token = club::newToken(account->name, table->id, now);
    LaunchFields fields = base;
    fields.user = fromUtf8(account->name);
    fields.verification = QString::fromLatin1(club::signToken(token, *secret_));
    fields.server = address->first;
    fields.port = address->second;
    fields.room = fromUtf8(table->name);
    // Sitting down, not watching, so the line carries all thirteen fields.
    fields.spectate.reset();
    // Checked after filling, because account and table names come from the store and could hold a
    // '$'.
    if (const QString unusable = unusableField(fields); !unusable.isEmpty())
      return {std::nullopt, QStringLiteral("字段“%1”不能含有 $").arg(unusable)};
    return {std::move(fields), {}};
  } catch (const club::StoreError& error) {
    return {std::nullopt, storeProblem(error)};
  }
}

QString ClubDesk::firstOpenTableFor(const QString& accountName, std::int64_t now) {
  try {
    const std::optional<club::Account> account = store_.findAccount(accountName.toStdString());
    if (!account) return {};
    const std::vector<club::ServerInfo> live = liveServers(now);
    // Tables are tried in store order; the first with no refusal wins.
    for (const club::TableInfo& table : store_.listTables())
      if (refusalFor(*account, table, live).isEmpty()) return fromUtf8(table.id);
  } catch (const club::StoreError&) {
    // Nothing to sit at; the table list shows the store's problem.
  }
  return {};
}

std::optional<QString> readPasswordFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Only the first line is read. An empty file yields an empty string, not nullopt.
  QByteArray line = file.readLine();
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace quorral::lobby

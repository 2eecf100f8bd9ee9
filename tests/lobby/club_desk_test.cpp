// The lobby's club business against a real SQLite store in a folder of the test's own:
// accounts opened and signed in, the table list as players see it, and the command line
// that sits a player down, whose token a server would take.
#include "club_desk.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "club/open_store.h"
#include "club/password_hash.h"
#include "club/seat_check.h"
#include "club/table_token.h"

namespace quorral::lobby {
namespace {

// One fixed clock value is passed as now to every call, so server freshness and token times never
// depend on the real clock.
constexpr std::int64_t kNow = 1'800'000'000;
// The desk signs with this secret, and the token test checks with a secret built from the same
// text.
const std::string kSecretText(64, 'k');

// Each test has its own SQLite file in a temporary folder removed with the fixture, so no accounts
// or tables carry over between tests.
class ClubDeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    store_ = club::openStore(folder_.filePath(QStringLiteral("club.sqlite")).toStdString());
    // The desk works over the same store the helpers write to, so accounts and tables added after
    // SetUp are seen by it.
    desk_ = std::make_unique<ClubDesk>(*store_, club::TableSecret::fromText(kSecretText));
  }

  // An account made the way the operator's tool makes one, with a password hash.
  void addAccount(const std::string& name, std::int64_t coins, const std::string& password = {}) {
    club::Account account;
    account.name = name;
    account.coins = coins;
    // With no password the hash stays unset, as for "robot" below, whom no password signs in.
    if (!password.empty()) account.passwordHash = club::hashPassword(password);
    // An assertion failing here returns only from this helper, not from the test.
    ASSERT_TRUE(store_->createAccount(account));
  }

  void addServer(const std::string& name, std::int64_t lastSeen) {
    // The desk compares this last-seen time with now and kServerSilenceS to decide whether the
    // table's server is offline.
    store_->heartbeat({name, "127.0.0.1:24680", lastSeen});
  }

  // In a seat list "*" is a computer, "" a free seat and other text a player's account, as the row
  // labels checked below show.
  void addTable(const std::string& id, const std::string& server,
                const std::vector<std::string>& seats, std::int64_t stake = 100,
                const std::string& address = "127.0.0.1:24680", int people = 4) {
    club::TableInfo table;
    table.id = id;
    // Rows, refusals and the launch room field all show this name, so tests expect the id followed
    // by this suffix.
    table.name = id + " 号桌";
    table.stake = stake;
    table.people = people;
    table.server = server;
    table.address = address;
    store_->saveTable(table);
    // An empty list saves no seats at all, which the "fresh" table relies on.
    if (!seats.empty()) store_->saveSeats(id, seats);
  }

  QTemporaryDir folder_;
  std::unique_ptr<club::AccountStore> store_;
  std::unique_ptr<ClubDesk> desk_;
};

TEST_F(ClubDeskTest, NewAccountStartsWithItsCoinsAndSignsInWithItsPassword) {
  // The name comes with spaces around it and is stored trimmed; underscore and hyphen are allowed.
  const SignIn created = desk_->createAccount(QStringLiteral(" bo_b-1 "), QStringLiteral("secret"),
                                              QStringLiteral("secret"));
  ASSERT_TRUE(created.account) << created.problem.toStdString();
  EXPECT_EQ(created.account->name, "bo_b-1");
  EXPECT_EQ(created.account->coins, kStartingCoins);

  const std::optional<club::Account> stored = store_->findAccount("bo_b-1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->coins, kStartingCoins);
  // The stored hash must not contain the plain password, yet passwordMatches must accept it.
  EXPECT_EQ(stored->passwordHash.find("secret"), std::string::npos);
  EXPECT_TRUE(club::passwordMatches(stored->passwordHash, "secret"));

  const SignIn signedIn = desk_->signIn(QStringLiteral("bo_b-1"), QStringLiteral("secret"));
  ASSERT_TRUE(signedIn.account) << signedIn.problem.toStdString();
  EXPECT_EQ(signedIn.account->coins, kStartingCoins);
}

TEST_F(ClubDeskTest, AccountsThatCannotBeOpenedSayWhy) {
  // Five coins, so a refused attempt to reopen this name can be seen not to have touched it.
  addAccount("taken", 5);
  struct Case {
    const char* name;
    const char* password;
    const char* confirmation;
    const char* problemStart;
  };
  // Empty, non-ASCII, spaced and 17-character names break the name rule; five characters are too
  // short; a confirmation differing only in case is refused; an existing name is refused. Only
  // each message's start is compared.
  const Case cases[] = {
      {"", "secret", "secret", "账号须为 1 到 16 个"},
      {"两个字", "secret", "secret", "账号须为 1 到 16 个"},
      {"a b", "secret", "secret", "账号须为 1 到 16 个"},
      {"abcdefghijklmnopq", "secret", "secret", "账号须为 1 到 16 个"},
      {"carol", "12345", "12345", "密码至少要 6 个字符"},
      {"carol", "secret", "Secret", "两次输入的密码不一样"},
      {"taken", "secret", "secret", "账号“taken”已有人使用"},
  };
  for (const Case& c : cases) {
    const SignIn result =
        desk_->createAccount(QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                             QString::fromUtf8(c.confirmation));
    EXPECT_FALSE(result.account) << c.name;
    EXPECT_TRUE(result.problem.startsWith(QString::fromUtf8(c.problemStart)))
        << c.name << ": " << result.problem.toStdString();
  }
  // Carol fails only on password rules, and no account for her may be left behind.
  EXPECT_FALSE(store_->findAccount("carol"));
  EXPECT_EQ(store_->findAccount("taken")->coins, 5) << "the taken account was changed";
}

TEST_F(ClubDeskTest, WrongNameAndWrongPasswordGetTheSameAnswer) {
  addAccount("alice", 1000, "open sesame");
  addAccount("robot", 1000);  // the operator's: no password at all
  const std::pair<const char*, const char*> wrong[] = {{"alice", "open sesame!"},
                                                       {"alice", "Open sesame"},
                                                       {"nobody", "open sesame"},
                                                       {"robot", "anything"}};
  for (const auto& [name, password] : wrong) {
    const SignIn result = desk_->signIn(QString::fromUtf8(name), QString::fromUtf8(password));
    EXPECT_FALSE(result.account) << name;
    // The same text for an unknown name, a wrong password and a passwordless account, so the
    // answer never says which part was wrong.
    EXPECT_EQ(result.problem, QStringLiteral("账号或密码错误")) << name;
  }
  EXPECT_TRUE(desk_->signIn(QStringLiteral("alice"), QStringLiteral("open sesame")).account);
}

TEST_F(ClubDeskTest, TableRowsShowSeatsAndWhetherAPlayerCanSit) {
  // Seen exactly kServerSilenceS ago still counts as live; "silent", one second older, is offline.
  addServer("live", kNow - kServerSilenceS);
  addServer("silent", kNow - kServerSilenceS - 1);
  addTable("open", "live", {"alice", "*", "", ""}, 50);
  addTable("full", "live", {"alice", "bob", "*", "*"});
  addTable("offline", "silent", {"", "", "", ""});
  // This server never sent a heartbeat; its table is still listed, shown as offline.
  addTable("unknown", "never-heard-of", {"", "", "", ""});
  // A table its server has not written seats for yet: its people's seats are free.
  addTable("fresh", "live", {}, 100, "127.0.0.1:24680", 1);

  const std::vector<TableRow> rows = desk_->tableRows(kNow);
  // All five tables come back, the offline ones included.
  ASSERT_EQ(rows.size(), 5u);
  std::map<QString, TableRow> byId;
  for (const TableRow& row : rows) byId[row.id] = row;

  const TableRow& open = byId[QStringLiteral("open")];
  EXPECT_EQ(open.name, QStringLiteral("open 号桌"));
  EXPECT_EQ(open.stake, 50);
  EXPECT_EQ(open.seats, (QStringList{QStringLiteral("alice"), QStringLiteral("电脑"),
                                     QStringLiteral("空位"), QStringLiteral("空位")}));
  EXPECT_EQ(open.state, TableState::Open);
  // "full" has no free seat, only players and computers.
  EXPECT_EQ(byId[QStringLiteral("full")].state, TableState::Full);
  EXPECT_EQ(byId[QStringLiteral("offline")].state, TableState::Offline);
  EXPECT_EQ(byId[QStringLiteral("unknown")].state, TableState::Offline);
  EXPECT_EQ(byId[QStringLiteral("fresh")].seats,
            (QStringList{QStringLiteral("空位"), QStringLiteral("电脑"), QStringLiteral("电脑"),
                         QStringLiteral("电脑")}));
  EXPECT_EQ(byId[QStringLiteral("fresh")].state, TableState::Open);
}

TEST_F(ClubDeskTest, SittingDownGivesTheClientATokenTheServerTakes) {
  addAccount("alice", 2000);
  addServer("live", kNow);
  addTable("t1", "live", {"", "*", "*", "*"}, 100, "192.0.2.7:24681");
  // Fields the desk does not decide are expected to come back unchanged in the result.
  LaunchFields base;
  base.proxyType = QStringLiteral("0");
  base.customLobby = QStringLiteral("1");
  base.lobbyTitle = QStringLiteral("我的大厅");

  const Seating seating = desk_->sitDown(QStringLiteral("alice"), QStringLiteral("t1"), kNow, base);
  ASSERT_TRUE(seating.fields) << seating.refusal.toStdString();
  const LaunchFields& f = *seating.fields;
  EXPECT_EQ(f.user, QStringLiteral("alice"));
  // The table address is split at its colon into server and port.
  EXPECT_EQ(f.server, QStringLiteral("192.0.2.7"));
  EXPECT_EQ(f.port, QStringLiteral("24681"));
  EXPECT_EQ(f.room, QStringLiteral("t1 号桌"));
  EXPECT_EQ(f.proxyType, QStringLiteral("0"));
  EXPECT_EQ(f.customLobby, QStringLiteral("1"));
  EXPECT_EQ(f.lobbyTitle, QStringLiteral("我的大厅"));
  EXPECT_FALSE(f.spectate);
  // An empty answer means no field holds anything the client command line refuses.
  EXPECT_TRUE(unusableField(f).isEmpty());

  const club::TableSecret secret = club::TableSecret::fromText(kSecretText);
  // Read back with the same secret at the same now, the token names the account and the table.
  const club::ReadToken read = club::readToken(f.verification.toStdString(), secret, kNow);
  ASSERT_EQ(read.problem, club::TokenProblem::None);
  EXPECT_EQ(read.token.account, "alice");
  EXPECT_EQ(read.token.tableId, "t1");
  // The seat check accepts the token for exactly this account and this table.
  EXPECT_EQ(club::checkSeatToken(f.verification.toStdString(), "alice", "t1", secret, kNow).verdict,
            club::SeatVerdict::Good);
  // Another secret's server does not take it.
  EXPECT_EQ(club::readToken(f.verification.toStdString(),
                            club::TableSecret::fromText(std::string(64, 'x')), kNow)
                .problem,
            club::TokenProblem::BadSignature);
}

TEST_F(ClubDeskTest, SittingDownIsRefusedWithTheReason) {
  // Alice has exactly twenty times the stake of 100; "poor" has one coin fewer, so the rule is
  // coins ≥ 20 × stake.
  addAccount("alice", 20 * 100);
  addAccount("poor", 20 * 100 - 1);
  addServer("live", kNow);
  addServer("silent", kNow - 3600);
  addTable("open", "live", {"", "", "*", "*"}, 100);
  addTable("full", "live", {"bob", "carol", "*", "*"});
  addTable("offline", "silent", {"", "", "", ""});
  // An address with no colon and port, which sitDown refuses.
  addTable("nowhere", "live", {"", "", "", ""}, 100, "no port here");
  addTable("dollar", "live", {"", "", "", ""});
  // Renaming "dollar" puts a $ in the room field, which sitDown refuses.
  store_->saveTable([&] {
    club::TableInfo t = *store_->findTable("dollar");
    t.name = "a$b";
    return t;
  }());

  struct Case {
    const char* account;
    const char* table;
    const char* refusalStart;
  };
  // "gone" was never added and "nobody" has no account; the other cases refuse for funds, a full
  // table, an offline server, the address or the room text.
  const Case cases[] = {
      {"poor", "open", "金币不足：“open 号桌”底注 100，至少要有 2000 金币"},
      {"alice", "full", "“full 号桌”已经坐满了"},
      {"alice", "offline", "“offline 号桌”的服务器离线"},
      {"alice", "gone", "这张牌桌已经撤掉了"},
      {"nobody", "open", "账号“nobody”已不存在"},
      {"alice", "nowhere", "牌桌的地址“no port here”不对"},
      {"alice", "dollar", "字段“room”不能含有 $"},
  };
  for (const Case& c : cases) {
    const Seating seating = desk_->sitDown(QString::fromUtf8(c.account), QString::fromUtf8(c.table),
                                           kNow, LaunchFields{});
    EXPECT_FALSE(seating.fields) << c.account << " at " << c.table;
    EXPECT_TRUE(seating.refusal.startsWith(QString::fromUtf8(c.refusalStart)))
        << c.account << " at " << c.table << ": " << seating.refusal.toStdString();
  }
  // Exactly twenty stakes is enough.
  EXPECT_TRUE(desk_->sitDown(QStringLiteral("alice"), QStringLiteral("open"), kNow, {}).fields);
}

TEST_F(ClubDeskTest, WithoutTheSecretNobodySitsDownAndTheReasonIsShown) {
  // A desk built without a secret refuses every seat, giving the reason it was built with after a
  // fixed opening.
  ClubDesk desk(*store_, std::nullopt, QStringLiteral("table secret /x: no such file"));
  addAccount("alice", 20000);
  addServer("live", kNow);
  addTable("open", "live", {"", "", "", ""});
  const Seating seating = desk.sitDown(QStringLiteral("alice"), QStringLiteral("open"), kNow, {});
  EXPECT_FALSE(seating.fields);
  EXPECT_EQ(seating.refusal, QStringLiteral("无法签发入座凭证：table secret /x: no such file"));
}

// Alice's 10000 coins are twenty stakes of 500, too few for the 1000 table; the other two are
// offline or full.
TEST_F(ClubDeskTest, FirstOpenTableSkipsTablesThePlayerCannotSitAt) {
  addAccount("alice", 20 * 500);
  addServer("live", kNow);
  addServer("silent", kNow - 3600);
  addTable("a-offline", "silent", {"", "", "", ""}, 10);
  addTable("b-full", "live", {"x", "y", "z", "*"}, 10);
  addTable("c-dear", "live", {"", "", "", ""}, 1000);
  // With no table she can sit at, the answer is an empty string.
  EXPECT_EQ(desk_->firstOpenTableFor(QStringLiteral("alice"), kNow), QString());
  addTable("d-open", "live", {"", "*", "*", "*"}, 500);
  // "d-open" at stake 500 needs exactly her 10000 coins.
  EXPECT_EQ(desk_->firstOpenTableFor(QStringLiteral("alice"), kNow), QStringLiteral("d-open"));
}

TEST(PasswordFile, FirstLineWithoutItsLineEnd) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("password"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first line ends in CR LF and has a space inside; only the end is dropped.
  file.write("pass word\r\nsecond line\n");
  file.close();
  EXPECT_EQ(readPasswordFile(path), QStringLiteral("pass word"));
  // A missing file gives a value that tests false, not an empty password.
  EXPECT_FALSE(readPasswordFile(folder.filePath(QStringLiteral("missing"))));
}

}  // namespace
}  // namespace quorral::lobby

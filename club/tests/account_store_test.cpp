#include "club/account_store.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "club/open_store.h"
#include "temp_folder.h"

namespace quorral::club {

// Found by argument lookup from gtest's comparisons, so outside the unnamed namespace.
bool operator==(const SettledSeat& a, const SettledSeat& b) {
  return a.account == b.account && a.applied == b.applied && a.coinsAfter == b.coinsAfter;
}

std::ostream& operator<<(std::ostream& out, const SettledSeat& seat) {
  return out << seat.account << " " << seat.applied << " -> " << seat.coinsAfter;
}

namespace {

using testing::TempFolder;

// Where a store under test lives, and a way round the store to spoil it.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string location() const = 0;
  virtual void runBehindTheStore(const std::string& sql) = 0;
};

class SqliteBackend final : public Backend {
 public:
  std::string location() const override { return (folder_.path() / "accounts.sqlite").string(); }
  void runBehindTheStore(const std::string& sql) override {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(location().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

 private:
  TempFolder folder_;
};

// A database of its own on the tests' throw-away cluster (scripts/pg-scratch.sh, started by
// ctest in the folder QUORRAL_PG_SCRATCH names), dropped at the end.
class PostgresBackend final : public Backend {
 public:
  // Empty, with the reason in whyNot, when there is no cluster.
  static std::unique_ptr<PostgresBackend> make(std::string& whyNot) {
    const char* scratch = std::getenv("QUORRAL_PG_SCRATCH");
    if (scratch == nullptr || *scratch == '\0') {
      whyNot = "QUORRAL_PG_SCRATCH names no folder of scripts/pg-scratch.sh (ctest sets it)";
      return nullptr;
    }
    std::string uri = firstLine(std::string(scratch) + "/uri");
    if (uri.empty()) {
      const std::string reason = firstLine(std::string(scratch) + "/reason");
      whyNot =
          "no PostgreSQL cluster for the tests: " +
          (reason.empty() ? "pg-scratch.sh did not start one in " + std::string(scratch) : reason);
      return nullptr;
    }
    return std::unique_ptr<PostgresBackend>(new PostgresBackend(uri));
  }

  ~PostgresBackend() override { admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)"); }

  std::string location() const override { return withDatabase(database_); }
  void runBehindTheStore(const std::string& sql) override { run(location(), sql); }

  // Ends every connection to the test's database, as a restarted server would.
  void cutConnections() {
    admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database_ +
          "'");
  }

 private:
  explicit PostgresBackend(std::string uri) : uri_(std::move(uri)) {
    static int made = 0;
    database_ = "store_test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    admin("CREATE DATABASE " + database_);
  }

  static std::string firstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
  }

  // The cluster's URI names the database "quorral".
  std::string withDatabase(const std::string& name) const {
    std::string uri = uri_;
    const std::size_t at = uri.find("/quorral");
    if (at != std::string::npos) uri.replace(at + 1, 7, name);
    return uri;
  }

  void admin(const std::string& sql) { run(uri_, sql); }

  static void run(const std::string& uri, const std::string& sql) {
    PGconn* connection = PQconnectdb(uri.c_str());
    ASSERT_EQ(PQstatus(connection), CONNECTION_OK) << PQerrorMessage(connection);
    PGresult* result = PQexec(connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
  }

  std::string uri_;
  std::string database_;
};

enum class Kind { sqlite, postgres };

std::string kindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::sqlite ? "SQLite" : "PostgreSQL";
}

class StoreTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::sqlite) {
      backend_ = std::make_unique<SqliteBackend>();
    } else {
      std::string whyNot;
      auto postgres = PostgresBackend::make(whyNot);
      if (!postgres) GTEST_SKIP() << whyNot;
      postgres_ = postgres.get();
      backend_ = std::move(postgres);
    }
    store_ = openStore(backend_->location());
  }

  void TearDown() override { store_.reset(); }

  void reopen() {
    store_.reset();
    store_ = openStore(backend_->location());
  }

  void createAccounts(AccountStore& store, std::initializer_list<Account> accounts) {
    for (const Account& account : accounts) ASSERT_TRUE(store.createAccount(account));
  }

  std::int64_t coinsOf(const std::string& name) {
    const auto account = store_->findAccount(name);
    return account ? account->coins : -1;
  }

  std::unique_ptr<Backend> backend_;
  PostgresBackend* postgres_ = nullptr;
  std::unique_ptr<AccountStore> store_;
};

Account account(const std::string& name, std::int64_t coins, std::int64_t score = 0) {
  Account made;
  made.name = name;
  made.coins = coins;
  made.score = score;
  return made;
}

HandSettlement hand(const std::string& key, std::vector<SeatSettlement> seats) {
  HandSettlement made;
  made.handKey = key;
  made.tableId = "t1";
  made.seats = std::move(seats);
  made.tax = 10;
  return made;
}

// Two against two for 200 coins and 2 levels.
HandSettlement fourSeatHand(const std::string& key, std::int64_t coins = 200) {
  return hand(key, {{"alice", coins, 2, true},
                    {"bob", -coins, -2, false},
                    {"carol", coins, 2, true},
                    {"dave", -coins, -2, false}});
}

TEST_P(StoreTest, CreatesFindsAndCountsAccounts) {
  Account alice = account("alice", 500);
  alice.passwordHash = "$argon2id$v=19$hash";
  ASSERT_TRUE(store_->createAccount(alice));
  EXPECT_FALSE(store_->createAccount(account("alice", 9999)));
  EXPECT_FALSE(store_->findAccount("bob"));

  store_->recordLogin("alice");
  store_->recordLogin("alice");
  store_->setPasswordHash("alice", "$argon2id$v=19$other");
  const auto found = store_->findAccount("alice");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->coins, 500);
  EXPECT_EQ(found->logins, 2);
  EXPECT_EQ(found->passwordHash, "$argon2id$v=19$other");
  EXPECT_EQ(found->wins + found->losses + found->score, 0);

  EXPECT_THROW(store_->recordLogin("nobody"), StoreError);
  EXPECT_THROW(store_->setPasswordHash("nobody", "x"), StoreError);
  for (const char* bad : {"", "seventeen_letters", "two words", "名字", "o'neil", "a;b"}) {
    EXPECT_THROW(store_->createAccount(account(bad, 100)), StoreError) << bad;
  }
  EXPECT_THROW(store_->createAccount(account("broke", -1)), StoreError);
}

TEST_P(StoreTest, ListsAccountsByNameWithTheirRecords) {
  EXPECT_TRUE(store_->listAccounts().empty());
  createAccounts(*store_, {account("dave", 300), account("carol", 300), account("bob", 300),
                           account("alice", 300)});
  ASSERT_TRUE(store_->settleHand(fourSeatHand("t1/1/1")).written);

  std::vector<std::string> lines;
  for (const Account& listed : store_->listAccounts())
    lines.push_back(listed.name + " " + std::to_string(listed.coins) + " " +
                    std::to_string(listed.wins) + "/" + std::to_string(listed.losses));
  EXPECT_EQ(lines, (std::vector<std::string>{"alice 500 1/0", "bob 100 0/1", "carol 500 1/0",
                                             "dave 100 0/1"}));
}

TEST_P(StoreTest, SettlesAHandOnceByItsKey) {
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000), account("carol", 1000),
                           account("dave", 1000)});
  const SettleResult first = store_->settleHand(fourSeatHand("t1/1/1"));
  EXPECT_TRUE(first.written);
  const std::vector<SettledSeat> expected = {
      {"alice", 200, 1200}, {"bob", -200, 800}, {"carol", 200, 1200}, {"dave", -200, 800}};
  EXPECT_EQ(first.seats, expected);

  // The server asks again (its answer was lost): nothing changes, and it learns what was done.
  const SettleResult again = store_->settleHand(fourSeatHand("t1/1/1", 500));
  EXPECT_FALSE(again.written);
  EXPECT_EQ(again.seats, expected);
  EXPECT_EQ(coinsOf("alice"), 1200);
  EXPECT_EQ(coinsOf("bob"), 800);
  EXPECT_EQ(store_->findAccount("alice")->wins, 1);
  EXPECT_EQ(store_->findAccount("bob")->losses, 1);

  EXPECT_TRUE(store_->handSettled("t1/1/1"));
  EXPECT_FALSE(store_->handSettled("t1/1/2"));
  EXPECT_TRUE(store_->settleHand(fourSeatHand("t1/1/2")).written);
  EXPECT_EQ(coinsOf("alice"), 1400);
  EXPECT_TRUE(store_->unbalancedAccounts().empty());
}

TEST_P(StoreTest, CutsALossAtZeroCoinsAndTheScoreAtZero) {
  createAccounts(*store_, {account("poor", 50, 3), account("rich", 5000, 0)});
  SettleResult result =
      store_->settleHand(hand("t1/1/1", {{"rich", 200, 5, true}, {"poor", -200, -5, false}}));
  EXPECT_EQ(result.seats[1], (SettledSeat{"poor", -50, 0}));
  result = store_->settleHand(hand("t1/1/2", {{"poor", -100, -1, false}, {"rich", 100, 1, true}}));
  EXPECT_EQ(result.seats[0], (SettledSeat{"poor", 0, 0}));

  const Account poor = *store_->findAccount("poor");
  EXPECT_EQ(poor.coins, 0);
  EXPECT_EQ(poor.score, 0);
  EXPECT_EQ(poor.losses, 2);
  EXPECT_EQ(poor.wins, 0);
  const Account rich = *store_->findAccount("rich");
  EXPECT_EQ(rich.coins, 5300);
  EXPECT_EQ(rich.score, 6);
  EXPECT_EQ(rich.wins, 2);
  EXPECT_TRUE(store_->unbalancedAccounts().empty());
}

TEST_P(StoreTest, AHandWithAnUnknownAccountChangesNothing) {
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000), account("carol", 1000)});
  EXPECT_THROW(store_->settleHand(fourSeatHand("t1/1/1")), StoreError);
  EXPECT_FALSE(store_->handSettled("t1/1/1"));
  for (const char* name : {"alice", "bob", "carol"}) {
    const Account untouched = *store_->findAccount(name);
    EXPECT_EQ(untouched.coins, 1000) << name;
    EXPECT_EQ(untouched.wins + untouched.losses + untouched.score, 0) << name;
  }

  // Nothing of the failed hand stands in the way of settling it properly.
  createAccounts(*store_, {account("dave", 1000)});
  EXPECT_TRUE(store_->settleHand(fourSeatHand("t1/1/1")).written);
  EXPECT_EQ(coinsOf("dave"), 800);
}

TEST_P(StoreTest, FindsAccountsChangedBehindItsBack) {
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000), account("carol", 1000),
                           account("dave", 1000)});
  store_->settleHand(fourSeatHand("t1/1/1"));
  ASSERT_TRUE(store_->unbalancedAccounts().empty());
  backend_->runBehindTheStore("UPDATE accounts SET coins = coins + 1 WHERE name = 'dave'");
  backend_->runBehindTheStore("UPDATE accounts SET coins = 1000 WHERE name = 'bob'");
  EXPECT_EQ(store_->unbalancedAccounts(), (std::vector<std::string>{"bob", "dave"}));
}

TEST_P(StoreTest, TakesATokenOnceAndForgetsLongExpiredOnes) {
  const std::int64_t soon = std::time(nullptr) + 60;
  EXPECT_TRUE(store_->claimToken("id-1", soon));
  EXPECT_FALSE(store_->claimToken("id-1", soon));
  EXPECT_TRUE(store_->claimToken("id-2", soon));

  EXPECT_TRUE(store_->claimToken("long-gone", 1000));
  EXPECT_TRUE(store_->claimToken("id-3", soon));  // forgets long-gone
  EXPECT_TRUE(store_->claimToken("long-gone", 1000));
  EXPECT_FALSE(store_->claimToken("id-1", soon));
}

TEST_P(StoreTest, HandsOutEachRunNumberOnce) {
  const std::int64_t first = store_->startRun("north");
  const std::int64_t second = store_->startRun("south");
  reopen();
  const std::int64_t third = store_->startRun("north");
  EXPECT_NE(first, second);
  EXPECT_NE(first, third);
  EXPECT_NE(second, third);
}

TEST_P(StoreTest, KeepsTablesSeatsAndServers) {
  TableInfo room{"t2", "O'Neil's \"room\"; 牌室", 500, 2, "north", "10.0.0.1:7000", {}};
  store_->saveTable(room);
  store_->saveTable({"t1", "Hall", 100, 4, "north", "10.0.0.1:7000", {}});
  store_->saveSeats("t2", {"alice", "", std::string(kComputerSeat), "bob"});
  room.stake = 1000;  // replaced, and the seats stay
  store_->saveTable(room);

  const auto tables = store_->listTables();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].id, "t1");
  EXPECT_EQ(tables[0].seats, (std::vector<std::string>{"", "", "", ""}));
  const auto found = store_->findTable("t2");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, room.name);
  EXPECT_EQ(found->stake, 1000);
  EXPECT_EQ(found->people, 2);
  EXPECT_EQ(found->server, "north");
  EXPECT_EQ(found->address, "10.0.0.1:7000");
  EXPECT_EQ(found->seats, (std::vector<std::string>{"alice", "", "*", "bob"}));
  EXPECT_FALSE(store_->findTable("t3"));
  EXPECT_THROW(store_->saveSeats("t3", {"alice"}), StoreError);
  EXPECT_THROW(store_->saveTable({"bad id", "x", 100, 4, "north", "", {}}), StoreError);

  store_->heartbeat({"south", "10.0.0.2:7000", 100});
  store_->heartbeat({"north", "10.0.0.1:7000", 100});
  store_->heartbeat({"north", "10.0.0.3:7000", 160});
  const auto servers = store_->listServers();
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].name, "north");
  EXPECT_EQ(servers[0].address, "10.0.0.3:7000");
  EXPECT_EQ(servers[0].lastSeen, 160);
  EXPECT_EQ(servers[1].name, "south");
}

TEST_P(StoreTest, KeepsEverythingWhenOpenedAgain) {
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000), account("carol", 1000),
                           account("dave", 1000)});
  store_->recordLogin("alice");
  store_->settleHand(fourSeatHand("t1/1/1"));
  store_->claimToken("id-1", std::time(nullptr) + 60);
  store_->saveTable({"t1", "Hall", 100, 4, "north", "10.0.0.1:7000", {}});
  store_->saveSeats("t1", {"alice"});
  store_->heartbeat({"north", "10.0.0.1:7000", 100});

  reopen();
  const Account alice = *store_->findAccount("alice");
  EXPECT_EQ(alice.coins, 1200);
  EXPECT_EQ(alice.wins, 1);
  EXPECT_EQ(alice.score, 2);
  EXPECT_EQ(alice.logins, 1);
  EXPECT_TRUE(store_->handSettled("t1/1/1"));
  EXPECT_FALSE(store_->settleHand(fourSeatHand("t1/1/1")).written);
  EXPECT_FALSE(store_->claimToken("id-1", std::time(nullptr) + 60));
  EXPECT_EQ(store_->findTable("t1")->seats[0], "alice");
  EXPECT_EQ(store_->listServers().size(), 1u);
  EXPECT_TRUE(store_->unbalancedAccounts().empty());
}

TEST_P(StoreTest, RefusesASchemaNewerThanItKnows) {
  store_.reset();
  backend_->runBehindTheStore("UPDATE schema_version SET version = version + 1");
  try {
    openStore(backend_->location());
    FAIL() << "opened a store of a newer schema";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find("newer"), std::string::npos) << error.what();
  }
}

// Two processes on one store: a lobby and a server, or two servers.
TEST_P(StoreTest, TwoStoresOnOneDatabaseSeeEachOthersWrites) {
  const auto other = openStore(backend_->location());
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000)});
  createAccounts(*other, {account("carol", 1000), account("dave", 1000)});
  EXPECT_FALSE(other->createAccount(account("alice", 1)));

  EXPECT_TRUE(other->settleHand(fourSeatHand("t1/1/1")).written);
  EXPECT_EQ(coinsOf("alice"), 1200);
  EXPECT_FALSE(store_->settleHand(fourSeatHand("t1/1/1")).written);
  EXPECT_TRUE(store_->claimToken("id-1", std::time(nullptr) + 60));
  EXPECT_FALSE(other->claimToken("id-1", std::time(nullptr) + 60));
  EXPECT_NE(store_->startRun("north"), other->startRun("south"));
  store_->saveTable({"t1", "Hall", 100, 4, "north", "10.0.0.1:7000", {}});
  other->saveSeats("t1", {"alice", "bob"});
  EXPECT_EQ(store_->findTable("t1")->seats[1], "bob");
}

INSTANTIATE_TEST_SUITE_P(Store, StoreTest, ::testing::Values(Kind::sqlite, Kind::postgres),
                         kindName);

class SqliteStoreTest : public StoreTest {};

// The lobby reads while a server settles a hand: with a rollback journal the reader's lock
// would hold the writer back until its busy timeout ran out.
TEST_P(SqliteStoreTest, WritesWhileAnotherProcessReads) {
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000), account("carol", 1000),
                           account("dave", 1000)});
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(backend_->location().c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM accounts;", nullptr, nullptr, nullptr),
      SQLITE_OK);
  EXPECT_TRUE(store_->settleHand(fourSeatHand("t1/1/1")).written);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
}

INSTANTIATE_TEST_SUITE_P(Store, SqliteStoreTest, ::testing::Values(Kind::sqlite), kindName);

class PostgresStoreTest : public StoreTest {};

TEST_P(PostgresStoreTest, ConnectsAgainWhenTheConnectionIsCut) {
  createAccounts(*store_, {account("alice", 1000), account("bob", 1000), account("carol", 1000),
                           account("dave", 1000)});
  postgres_->cutConnections();
  EXPECT_TRUE(store_->settleHand(fourSeatHand("t1/1/1")).written);
  postgres_->cutConnections();
  EXPECT_EQ(coinsOf("bob"), 800);
  postgres_->cutConnections();
  EXPECT_FALSE(store_->settleHand(fourSeatHand("t1/1/1")).written);
  EXPECT_TRUE(store_->unbalancedAccounts().empty());
}

INSTANTIATE_TEST_SUITE_P(Store, PostgresStoreTest, ::testing::Values(Kind::postgres), kindName);

}  // namespace
}  // namespace quorral::club

// The lobby asks the table to leave, between hands and in the middle of one, and sits it
// down again with 22: the real server, lobby and client under their own Xvfb and
// openbox. The lobby's requests are posted from here through the same lobby link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "desktop.h"

namespace quorral::testing {
namespace {

class LeaveAndSitDownAgain : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const QString dataHome = QStringLiteral(QUORRAL_E2E_OUTPUT "/leave-data");
    QDir(dataHome).removeRecursively();
    QDir().mkpath(dataHome);
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    // This process posts the lobby's requests: its link opens the same display.
    qputenv("DISPLAY", QByteArray::fromStdString(display_->name()));
  }

  bool serverSays(const QString& pattern, int limitMs = kStepLimitMs) {
    return waitForLine(server_, serverLog_, QRegularExpression(pattern), limitMs).hasMatch();
  }
  // The messages the lobby received from the table, in order.
  QStringList lobbyHeard() const { return lobbyMessagesIn(lobbyLog_); }
  QString ask(int request) { return askTable(request, lobbyLog_); }
  bool clientRunning() const { return !adoptedChildren().empty(); }

  QProcess* server_ = nullptr;
  QString serverLog_;
  QString lobbyLog_ = QStringLiteral(QUORRAL_E2E_OUTPUT "/leave-lobby-messages.log");
};

TEST_F(LeaveAndSitDownAgain, BetweenHandsAndInTheMiddleOfOne) {
  // Computer players slow enough that the hand left is still under way when she is back.
  const QString port = startServer({QStringLiteral("--computer-delay-ms"), QStringLiteral("400"),
                                    QStringLiteral("--seed"), QStringLiteral("11")},
                                   server_, serverLog_);
  ASSERT_FALSE(port.isEmpty()) << serverLog_.toStdString();

  QFile::remove(lobbyLog_);
  startLobby({QStringLiteral("--autostart"), QStringLiteral("--log"), lobbyLog_,
              QStringLiteral("--port"), port, QStringLiteral("--user"), QStringLiteral("alice"),
              QStringLiteral("--client"), QStringLiteral(QUORRAL_CLIENT_PATH)},
             environment_);

  ASSERT_TRUE(serverSays(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}")))
      << serverLog_.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral"));
  // The login's answer has reached the lobby (22, 771, then 771 for the accepted login).
  ASSERT_TRUE(waitFor([&] { return lobbyHeard().size() >= 3; }))
      << lobbyHeard().join(u',').toStdString();

  // Between hands: free, so a leave-when-free request leaves.
  EXPECT_EQ(ask(1125), QStringLiteral("1024"));
  EXPECT_EQ(ask(771), QStringLiteral("1024"));
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=1 ReadyLeave leave")))
      << serverLog_.toStdString();
  EXPECT_TRUE(serverSays(QStringLiteral("closed conn=1"))) << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning()) << "leaving ended the client";

  // Sitting down again: a new connection logs in with the same name.
  EXPECT_EQ(ask(22), QStringLiteral("22"));
  ASSERT_TRUE(serverSays(QStringLiteral("recv conn=2 Login user=\"alice\"")))
      << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("(?s)(sent conn=2 PlayerInfo.*){4}")))
      << serverLog_.toStdString();

  // In the middle of a hand: the lobby is told a hand runs, until it asks to leave now.
  bool ready = false;
  for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
    clickAt(755, 733);  // the start button
    ready = serverSays(QStringLiteral("recv conn=2 ReadyLeave ready"), 1000);
  }
  ASSERT_TRUE(ready) << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("sent conn=2 Deal"))) << serverLog_.toStdString();
  // The deal's own notice (1127) comes first.
  ASSERT_TRUE(waitFor([&] { return lobbyHeard().contains(QStringLiteral("1127")); }));
  EXPECT_EQ(ask(1125), QStringLiteral("1125"));
  EXPECT_EQ(ask(771), QStringLiteral("1125"));
  EXPECT_FALSE(serverLog_.contains(QStringLiteral("recv conn=2 ReadyLeave leave")));
  EXPECT_EQ(ask(1024), QStringLiteral("1024"));
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=2 ReadyLeave leave")))
      << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning()) << "leaving ended the client";

  ASSERT_TRUE(serverSays(QStringLiteral("quit seat=1 account=\"alice\": left the hand")))
      << serverLog_.toStdString();

  // And back again, into the hand still under way: the seat is hers, the computer player
  // that stood in gives it back once her table has caught up, and she plays on.
  EXPECT_EQ(ask(22), QStringLiteral("22"));
  ASSERT_TRUE(serverSays(QStringLiteral("recv conn=3 Login user=\"alice\"")))
      << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("sent conn=3 LoginReply result=1 seat=1")))
      << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("caught up conn=3 seat=1 phase=")))
      << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning()) << "the client ended after sitting down again";
  ASSERT_TRUE(serverSays(QStringLiteral("recv conn=3 PlayCards seat=1"), 90000))
      << serverLog_.toStdString();
  screenshot(QStringLiteral("leave-back-in-the-hand.png"));
  EXPECT_FALSE(serverSays(QStringLiteral("refused conn=3 play"), 1000)) << serverLog_.toStdString();
  EXPECT_FALSE(serverLog_.contains(QStringLiteral("seat=1 free"))) << serverLog_.toStdString();
  EXPECT_TRUE(clientRunning());
}

}  // namespace
}  // namespace quorral::testing

// Faults a real network makes, with the real server, lobby and client under their own Xvfb:
// a slow link that hands the client the server's bytes one at a time, and a peer that
// sends half a packet and then nothing while the connection stays up. A relay on loopback
// (slow_relay.h) stands between the client and the server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "desktop.h"
#include "slow_relay.h"

namespace quorral::testing {
namespace {

class NetworkFault : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // This process posts the lobby's requests: its link opens the same display.
    qputenv("DISPLAY", QByteArray::fromStdString(display_->name()));
    lobbyLog_ = outputPath(QStringLiteral("lobby-messages.log"));
  }

  QString StartServer() {
    const QString port =
        startServer({QStringLiteral("--computer-delay-ms"), QStringLiteral("150"),
                     QStringLiteral("--computer-calls"), QStringLiteral("first-chance"),
                     QStringLiteral("--auto-threshold"), QStringLiteral("1"),
                     QStringLiteral("--seed"), QStringLiteral("11")},
                    server_, serverLog_);
    return port;
  }
  // The lobby starts the client on the relay's port; the client traces what it shows and
  // plays on the lobby's output.
  void StartLobby(std::uint16_t port, const QString& name) {
    const QString dataHome = QStringLiteral(QUORRAL_E2E_OUTPUT "/") + name;
    QDir(dataHome).removeRecursively();
    auto environment = environment_;
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    environment.insert(QStringLiteral("QUORRAL_TRACE"), QStringLiteral("1"));
    QFile::remove(lobbyLog_);
    lobby_ = startLobby(
        {QStringLiteral("--autostart"), QStringLiteral("--log"), lobbyLog_,
         QStringLiteral("--port"), QString::number(port), QStringLiteral("--user"),
         QStringLiteral("alice"), QStringLiteral("--client"), QStringLiteral(QUORRAL_CLIENT_PATH)},
        environment, QProcess::MergedChannels);
  }
  bool serverSays(const QString& pattern, int limitMs = kStepLimitMs) {
    return waitForLine(server_, serverLog_, QRegularExpression(pattern), limitMs).hasMatch();
  }
  // The messages the lobby received from the table, in order.
  QStringList lobbyHeard() const { return lobbyMessagesIn(lobbyLog_); }
  QString ask(int request) { return askTable(request, lobbyLog_); }

  // The client's line when it ends with a reason.
  static QRegularExpression clientEnding() {
    return QRegularExpression(QStringLiteral("^quorral: (?!first frame)"),
                              QRegularExpression::MultilineOption);
  }

  QProcess* server_ = nullptr;
  QString serverLog_;
  QProcess* lobby_ = nullptr;
  QString clientLog_;
  QString lobbyLog_;
};

// Every byte of the server reaches the client in a write of its own, 0.25 to 1.25 ms
// apart: a packet takes about 0.2 s (four of the client's pump ticks) to arrive, and the
// pump, which takes a packet only after a quiet tick, sees no quiet tick while a burst
// trickles in. The user still logs in, is seated, and plays a hand to its settlement on
// auto-play, over the real sockets of the relay, the client and the server. The pacing
// tests play the same hand over a link four times slower (1 to 5 ms a byte) on a virtual
// clock, where they also count every packet handled.
TEST_F(NetworkFault, ASlowLinkStillPlaysAHandToItsSettlement) {
  const QString port = StartServer();
  ASSERT_FALSE(port.isEmpty()) << serverLog_.toStdString();
  SlowRelay relay({.serverPort = static_cast<std::uint16_t>(port.toUInt()),
                   .minPauseUs = 250,
                   .maxPauseUs = 1250,
                   .stopAfterBytes = {}});
  ASSERT_NE(relay.port(), 0);
  StartLobby(relay.port(), QStringLiteral("slow-link-data"));

  ASSERT_TRUE(serverSays(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}")))
      << serverLog_.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral"));
  // The login's answer and the four players have trickled in: the lobby heard the login.
  ASSERT_TRUE(waitFor([&] { return lobbyHeard().size() >= 3; }, 30000))
      << lobbyHeard().join(u',').toStdString();
  bool ready = false;
  for (int attempt = 0; attempt < 20 && !ready; ++attempt) {
    clickAt(755, 733);  // the start button
    ready = serverSays(QStringLiteral("recv conn=1 ReadyLeave ready"), 2000);
  }
  ASSERT_TRUE(ready) << serverLog_.toStdString();
  // The client has shown the deal and reported it.
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=1 TrumpCall deal-shown"), 120000))
      << serverLog_.toStdString();
  ASSERT_TRUE(serverSays(QStringLiteral("sent conn=1 HandResult"), 300000))
      << serverLog_.toStdString();
  // The client took the settlement too: the hand-end sound plays once it has shown it. A
  // client that ends instead says why, and the wait stops there.
  const QRegularExpressionMatch handEnd = waitForLine(
      lobby_, clientLog_,
      QRegularExpression(QStringLiteral("quorral trace: sound \\S*pk/sys1(21|50)\\.wav|") +
                             clientEnding().pattern(),
                         QRegularExpression::MultilineOption),
      120000);
  EXPECT_TRUE(handEnd.hasMatch() && handEnd.captured(0).startsWith(QStringLiteral("quorral trace")))
      << clientLog_.toStdString();
  // The user's own plays may come late and be refused when the server's play clock has
  // played for it meanwhile; the link itself holds. No play breaks the follow rule.
  EXPECT_FALSE(serverLog_.contains(QStringLiteral("follow suit"))) << serverLog_.toStdString();
  EXPECT_FALSE(serverLog_.contains(QStringLiteral("closed conn=1"))) << serverLog_.toStdString();
  EXPECT_EQ(relay.connections(), 1);
  EXPECT_FALSE(clientEnding().match(clientLog_).hasMatch()) << clientLog_.toStdString();
  EXPECT_FALSE(adoptedChildren().empty()) << "the client ended";
  screenshot(QStringLiteral("slow-link-settled.png"));
}

// The relay passes on the login's answer and then 136 bytes, half of the next packet, and
// nothing more; the connection stays open. No hand runs, so the silent-server watch (which
// counts only during a hand) stays off and the link watch sees a connected socket: the
// client waits at the table as it would for a quiet server, and stays responsive to the
// lobby. It answers that it is free, and leaves when asked.
TEST_F(NetworkFault, HalfAPacketAndThenSilenceLeavesTheClientResponsive) {
  const QString port = StartServer();
  ASSERT_FALSE(port.isEmpty()) << serverLog_.toStdString();
  SlowRelay relay({.serverPort = static_cast<std::uint16_t>(port.toUInt()),
                   .minPauseUs = 0,
                   .maxPauseUs = 0,
                   .stopAfterBytes = 272 + 136});
  ASSERT_NE(relay.port(), 0);
  StartLobby(relay.port(), QStringLiteral("half-packet-data"));

  ASSERT_TRUE(serverSays(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}")))
      << serverLog_.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral"));
  ASSERT_TRUE(waitFor([&] { return relay.bytesToClients() == 272 + 136; }));
  // The accepted login reached the lobby (22, 771, 771).
  ASSERT_TRUE(waitFor([&] { return lobbyHeard().size() >= 3; }))
      << lobbyHeard().join(u',').toStdString();
  // Long past a pump's quiet ticks: the half packet has not been taken for a whole one.
  QThread::msleep(3000);
  clientLog_ += QString::fromUtf8(lobby_->readAll());
  EXPECT_FALSE(clientEnding().match(clientLog_).hasMatch()) << clientLog_.toStdString();
  EXPECT_EQ(ask(1125), QStringLiteral("1024")) << "free: no hand runs";
  EXPECT_EQ(ask(771), QStringLiteral("1024"));
  EXPECT_TRUE(serverSays(QStringLiteral("recv conn=1 ReadyLeave leave")))
      << serverLog_.toStdString();
  EXPECT_TRUE(waitFor([&] { return relay.clientHungUp(); })) << "the client left the table";
  EXPECT_FALSE(adoptedChildren().empty()) << "the client ended";
}

}  // namespace
}  // namespace quorral::testing

// The link to the server breaks in the middle of a hand, the way real networks break it:
// the server's fault injection closes the user's connection (FIN), resets it (RST) or
// stalls it, once. The client finds the link gone, reconnects with its session tag, is
// brought back into the hand, and the hand is played to its settlement; at the hand's end
// it goes back to the lobby instead. The user hands play to the computer (auto-play after
// one time-out), so nobody has to click after the start.
//
// Every phase and kind runs in process against the server's session, in milliseconds
// (tests/pacing, CatchUp). Here runs one case of each kind, each at the phase where the
// real sockets, processes and windows show what the in-process run cannot:
// - a close in a trick: the orderly hang-up found on the real socket, the reconnection on
//   a new one, pictured on screen, and the hand settled on it. The computer players stand
//   in for the user meanwhile at 150 ms a play, and on a loaded machine they may finish
//   the hand before the catch-up does; the catch-up into a running hand is checked in
//   process;
// - a reset right after the settlement went out: the result written just before the RST
//   still reaches the client, which leaves the table, and the lobby's own window comes
//   back with the leave notice's window over it;
// - a stall once the deal is shown, as the calls begin, as short as the server allows:
//   1 s, several times the longest quiet the server's pacing leaves between packets
//   (200 ms), and far inside the client's 500 s silent-server limit, so that the client
//   sees a silent table, not a lost one. Its link stays up through a socket the server
//   does not read (what the client sends meanwhile waits in it), and the hand goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <ostream>
#include <string>

#include "desktop.h"

namespace quorral::testing {
namespace {

struct Fault {
  const char* phase;
  const char* kind;
  // The computer players' delay: a reconnection must find the hand still running, and the
  // computer players finish it for the user meanwhile; elsewhere they need not wait.
  const char* computerDelayMs;
};

void PrintTo(const Fault& fault, std::ostream* os) {
  *os << fault.phase << ':' << fault.kind;
}

std::string FaultName(const ::testing::TestParamInfo<Fault>& info) {
  std::string name = std::string(info.param.phase) + "_" + info.param.kind;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

class LinkFault : public Desktop, public ::testing::WithParamInterface<Fault> {};

TEST_P(LinkFault, TheClientGetsBackIntoTheHandAndTheHandIsSettled) {
  const Fault& fault = GetParam();
  const QString phase = QString::fromLatin1(fault.phase);
  const QString kind = QString::fromLatin1(fault.kind);
  const bool stall = kind == QStringLiteral("stall");
  // The shortest stall the server takes: the client's link stays up and the hand waits.
  const QString plan = phase + u':' + kind + (stall ? QStringLiteral(":1") : QString());

  QProcess* server = nullptr;
  QString log;
  const QString port = startServer(
      {QStringLiteral("--computer-delay-ms"), QString::fromLatin1(fault.computerDelayMs),
       QStringLiteral("--computer-calls"), QStringLiteral("first-chance"),
       QStringLiteral("--auto-threshold"), QStringLiteral("1"), QStringLiteral("--seed"),
       QStringLiteral("11"), QStringLiteral("--fault"), plan},
      server, log);
  ASSERT_FALSE(port.isEmpty()) << log.toStdString();
  const auto expectLine = [&](const QString& pattern, int limitMs) {
    return waitForLine(server, log, QRegularExpression(pattern), limitMs);
  };

  startAlicesLobby(port, QStringLiteral("fault-") + phase + u'-' + kind);
  ASSERT_TRUE(seatAndPressStart(server, log)) << log.toStdString();

  ASSERT_TRUE(
      expectLine(QStringLiteral("fault %1 fired conn=1").arg(plan.section(u':', 0, 1)), 120000)
          .hasMatch())
      << log.toStdString();

  QString settledOn = QStringLiteral("1");
  if (stall) {
    ASSERT_TRUE(expectLine(QStringLiteral("fault stall over conn=1"), 20000).hasMatch())
        << log.toStdString();
  } else if (phase == QStringLiteral("end")) {
    // No hand runs after the settlement: the client gives up the table, and the lobby
    // (which the auto-play had put away with the table) comes back.
    EXPECT_TRUE(waitFor(
        [&] {
          return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^Harrowmere$")})
                      .trimmed()
                      .isEmpty();
        },
        10000))
        << "the lobby did not come back";
    // The leave notice (titled 退出) stands over it and says why.
    EXPECT_TRUE(waitFor(
        [&] {
          return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--name"), QStringLiteral("^退出$")})
                      .trimmed()
                      .isEmpty();
        },
        10000))
        << "no notice of the lost server";
    // Given up at once, with no reconnection tried before the notice: the result written
    // just before the link broke (by a RST too) reached the client. The half second lets
    // the window manager finish restoring the lobby before the picture.
    EXPECT_FALSE(expectLine(QStringLiteral("open conn=2"), 500).hasMatch()) << log.toStdString();
    screenshot(QStringLiteral("fault-%1-%2-lobby.png").arg(phase, kind));
    EXPECT_FALSE(adoptedChildren().empty()) << "the client ended";
  } else {
    QThread::msleep(1500);  // the reconnection under way, for the picture only
    screenshot(QStringLiteral("reconnecting-%1-%2.png").arg(phase, kind));
    // The first attempt follows about 3 s after the loss is found.
    const QRegularExpressionMatch accepted =
        expectLine(QStringLiteral("reconnect conn=(\\d+) seat=1 [^\\n]*accepted"), 30000);
    ASSERT_TRUE(accepted.hasMatch()) << log.toStdString();
    settledOn = accepted.captured(1);
  }
  // The hand is played to its settlement on the connection the client holds now. At the
  // hand's end the settlement went out before the link broke.
  ASSERT_TRUE(
      expectLine(QStringLiteral("sent conn=%1 HandResult").arg(settledOn), 240000).hasMatch())
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("refused conn=%1 play").arg(settledOn)))
      << log.toStdString();
  EXPECT_FALSE(
      QRegularExpression(QStringLiteral("reconnect conn=\\d+ refused")).match(log).hasMatch())
      << log.toStdString();
  screenshot(QStringLiteral("fault-%1-%2-settled.png").arg(phase, kind));
}

INSTANTIATE_TEST_SUITE_P(OneOfEachKind, LinkFault,
                         ::testing::Values(Fault{"trick", "close", "150"},
                                           Fault{"end", "reset", "0"}, Fault{"deal", "stall", "0"}),
                         FaultName);

// The server is killed in the middle of a hand and started again on its port: it knows
// nothing of the hand, so it refuses the client's reconnect request. The client stops
// reconnecting before its box "重连服务器失败，退出后请重新入座！" waits for the user: while
// the box stands, the new server sees no other connection and no notice comes up over it;
// once the box is answered the client ends.
class RestartedServer : public Desktop {};

TEST_F(RestartedServer, ARefusedReconnectionEndsTheAttemptsBehindItsBox) {
  const QStringList options = {QStringLiteral("--computer-delay-ms"),
                               QStringLiteral("150"),
                               QStringLiteral("--computer-calls"),
                               QStringLiteral("first-chance"),
                               QStringLiteral("--auto-threshold"),
                               QStringLiteral("1"),
                               QStringLiteral("--seed"),
                               QStringLiteral("11")};
  QProcess* server = nullptr;
  QString log;
  const QString port = startServer(options, server, log);
  ASSERT_FALSE(port.isEmpty()) << log.toStdString();
  startAlicesLobby(port, QStringLiteral("restarted-server"));
  ASSERT_TRUE(seatAndPressStart(server, log)) << log.toStdString();
  // Cards are being played: a hand runs on the client.
  ASSERT_TRUE(
      waitForLine(server, log, QRegularExpression(QStringLiteral("sent conn=1 PlayTurn")), 60000)
          .hasMatch())
      << log.toStdString();

  server->kill();
  server->waitForFinished(5000);
  QString newLog;
  QProcess* restarted =
      start(QStringLiteral(QUORRAL_SERVER_PATH),
            QStringList(options) << QStringLiteral("--port") << port, environment_);
  ASSERT_TRUE(waitForLine(restarted, newLog,
                          QRegularExpression(QStringLiteral("quorral-server listening on")))
                  .hasMatch())
      << newLog.toStdString();
  ASSERT_TRUE(waitForLine(restarted, newLog,
                          QRegularExpression(QStringLiteral("reconnect conn=1 refused")), 30000)
                  .hasMatch())
      << newLog.toStdString();
  const auto visible = [&](const QString& title) {
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), u'^' + title + u'$'})
                .trimmed()
                .isEmpty();
  };
  ASSERT_TRUE(waitFor([&] { return visible(QStringLiteral("警告")); }, 10000)) << "no box";
  screenshot(QStringLiteral("restarted-server-refused.png"));

  // Two attempts' time (one every 3 s) with the box up: nothing more reaches the new
  // server. That the attempts stay stopped for as long as the box waits, and that nothing
  // else comes up, the unit tests show on a virtual clock (ReconnectTest).
  waitForLine(restarted, newLog, QRegularExpression(QStringLiteral("open conn=2")), 7000);
  EXPECT_FALSE(newLog.contains(QStringLiteral("open conn=2"))) << newLog.toStdString();
  EXPECT_TRUE(visible(QStringLiteral("警告")));
  EXPECT_FALSE(visible(QStringLiteral("退出"))) << "a notice over the box";

  // The user answers the box: the client ends.
  const QString box = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^警告$")})
                          .trimmed()
                          .section(u'\n', 0, 0);
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  // An ended client stays this process's child until it is waited for.
  const auto clientEnded = [&] {
    for (const pid_t pid : adoptedChildren())
      if (waitpid(pid, nullptr, WNOHANG) != pid) return false;
    return true;
  };
  EXPECT_TRUE(waitFor(clientEnded, 10000)) << "the client runs on";
}

}  // namespace
}  // namespace quorral::testing

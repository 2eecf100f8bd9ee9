// The three programs together: the lobby starts the client, which logs in to the
// server. Runs under its own Xvfb and openbox; screenshots go to the build tree for a
// person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <span>
#include <vector>

#include "base/gbk.h"
#include "desktop.h"

namespace {

using quorral::testing::Desktop;
using quorral::testing::kStepLimitMs;
using quorral::testing::lobbyMessagesIn;
using quorral::testing::waitFor;
using quorral::testing::waitForLine;

TEST_F(Desktop, LobbyStartsTheClientWhichLogsInToTheServer) {
  QProcess* server =
      start(QStringLiteral(QUORRAL_SERVER_PATH),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dump-login-hex")},
            environment_);
  QString serverOutput;
  const QRegularExpressionMatch listening = waitForLine(
      server, serverOutput,
      QRegularExpression(QStringLiteral("quorral-server listening on 127\\.0\\.0\\.1:(\\d+)")));
  ASSERT_TRUE(listening.hasMatch()) << serverOutput.toStdString();
  const QString port = listening.captured(1);

  const QString log = QStringLiteral(QUORRAL_E2E_OUTPUT "/lobby-messages.log");
  QFile::remove(log);
  const QString verification = QStringLiteral("e2e-Verify-0123");
  auto lobbyEnvironment = environment_;
  lobbyEnvironment.insert(QStringLiteral("QUORRAL_VERIFY"), verification);
  // Carried on the line even with no proxy to use it.
  const QString proxyPassword = QStringLiteral("e2e-ProxyPw-4567");
  lobbyEnvironment.insert(QStringLiteral("QUORRAL_PROXY_PASSWORD"), proxyPassword);
  startLobby({QStringLiteral("--autostart"), QStringLiteral("--log"), log, QStringLiteral("--port"),
              port, QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--client"),
              QStringLiteral(QUORRAL_CLIENT_PATH)},
             lobbyEnvironment);

  // The lobby hears 22 (about to wait for the connection), then 771 (connected).
  QStringList messages;
  const bool heardBoth = waitFor([&] {
    messages = lobbyMessagesIn(log);
    return messages.size() >= 2;
  });
  // Both windows on the screen before the picture is taken.
  EXPECT_TRUE(display_->waitForWindow("Harrowmere")) << "the lobby window never appeared";
  EXPECT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";
  screenshot(QStringLiteral("lobby-and-table.png"));
  ASSERT_TRUE(heardBoth) << "lobby heard: " << messages.join(u',').toStdString();
  // Else the end of the test could not end the client by its pid.
  EXPECT_EQ(adoptedChildren().size(), 1u) << "the client is not a child of this test";
  EXPECT_EQ(messages.mid(0, 2), (QStringList{QStringLiteral("22"), QStringLiteral("771")}));

  // Once connected, the secrets are gone from what every local user can read of the
  // client's command line; the other fields and the line's shape stay.
  const std::vector<pid_t> clients = adoptedChildren();
  ASSERT_EQ(clients.size(), 1u);
  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(clients.front()));
  ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
  const QByteArray shown = cmdline.readAll();
  EXPECT_FALSE(shown.contains(verification.toUtf8())) << "the verification string is listed";
  EXPECT_FALSE(shown.contains(proxyPassword.toUtf8())) << "the proxy password is listed";
  EXPECT_TRUE(shown.contains(
      ("alice$" + QString(verification.size(), u'x') + "$127.0.0.1$" + port + "$Quorral 1号房$0$")
          .toUtf8()))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(("$" + QString(proxyPassword.size(), u'x') + "$0$$$").toUtf8()))
      << shown.toStdString();

  // The server saw the exact login: zeros but the type, the name, the verification
  // string's length, and nothing after it. The string itself is never printed.
  const QRegularExpressionMatch loginLine = waitForLine(
      server, serverOutput, QRegularExpression(QStringLiteral("login-bytes conn=\\d+ (.*)")));
  ASSERT_TRUE(loginLine.hasMatch()) << serverOutput.toStdString();
  const QString login = loginLine.captured(1);
  EXPECT_TRUE(login.contains(QStringLiteral("len=272"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("type=18"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("user-hex=616c696365") + QString(22, u'0')))
      << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("verify-len=%1").arg(verification.size())))
      << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("tail-zero=yes"))) << login.toStdString();
  EXPECT_TRUE(login.contains(QStringLiteral("head-hex=00000012") + QString(24, u'0')))
      << login.toStdString();
  EXPECT_FALSE(serverOutput.contains(verification)) << "the secret reached the server's log";
}

// A hand up to the first lead with three computer players: the user presses start, the
// cards are dealt and animated, a computer player calls, the kitty is taken and buried —
// by the user's kitty clock when the user deals, by a computer player otherwise — and
// play begins. Every step is read off the server's log.
struct HandRun {
  const char* name;
  bool userDeals;
};

void PrintTo(const HandRun& run, std::ostream* os) {
  *os << run.name;
}

class DesktopHand : public Desktop, public ::testing::WithParamInterface<HandRun> {};

TEST_P(DesktopHand, IsDealtCalledAndBuriedUpToTheFirstLead) {
  const HandRun& run = GetParam();
  QStringList serverArguments{QStringLiteral("--port"), QStringLiteral("0"),
                              QStringLiteral("--computer-delay-ms"), QStringLiteral("300"),
                              QStringLiteral("--computer-calls"), QStringLiteral("first-chance"),
                              // A deal in which a computer player has a card to call with.
                              QStringLiteral("--seed"), QStringLiteral("1")};
  if (run.userDeals) serverArguments << QStringLiteral("--start-dealer") << QStringLiteral("0");
  QProcess* server = start(QStringLiteral(QUORRAL_SERVER_PATH), serverArguments, environment_);
  QString log;
  const QRegularExpressionMatch listening = waitForLine(
      server, log,
      QRegularExpression(QStringLiteral("quorral-server listening on 127\\.0\\.0\\.1:(\\d+)")));
  ASSERT_TRUE(listening.hasMatch()) << log.toStdString();

  startLobby({QStringLiteral("--autostart"), QStringLiteral("--port"), listening.captured(1),
              QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--client"),
              QStringLiteral(QUORRAL_CLIENT_PATH)},
             environment_);
  auto expectLine = [&](const QString& pattern, int limitMs) {
    return waitForLine(server, log, QRegularExpression(pattern), limitMs).hasMatch();
  };
  // All four seated: the user's own description and the three computer players'.
  ASSERT_TRUE(expectLine(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}"), kStepLimitMs))
      << log.toStdString();
  ASSERT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";

  // The start button (开始) of the table window, which stands at the screen's top left
  // corner on a 1280 x 1024 screen; pressed until the server hears the user is ready.
  const auto pressStart = [&] { clickAt(755, 733); };
  bool ready = false;
  for (int attempt = 0; attempt < 10 && !ready; ++attempt) {
    pressStart();
    ready = expectLine(QStringLiteral("recv conn=1 ReadyLeave ready"), 1000);
  }
  ASSERT_TRUE(ready) << log.toStdString();

  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 Deal seat=1 n=12"), kStepLimitMs))
      << log.toStdString();
  QThread::msleep(1500);  // halfway through the animation, for the picture only
  screenshot(QStringLiteral("hand-%1-dealing.png").arg(QString::fromUtf8(run.name)));
  // The animation ends and the client says so; a computer player calls.
  ASSERT_TRUE(expectLine(QStringLiteral("recv conn=1 TrumpCall deal-shown seat=1"), kStepLimitMs))
      << log.toStdString();
  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 TrumpCall called seat=[248]"), kStepLimitMs))
      << log.toStdString();

  if (run.userDeals) {
    ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 Kitty taker=1 n=6"), kStepLimitMs))
        << log.toStdString();
    QThread::msleep(1000);  // the kitty laid into the hand, for the picture only
    screenshot(QStringLiteral("hand-%1-kitty.png").arg(QString::fromUtf8(run.name)));
    // Nobody presses bury: the kitty clock (15 s) buries the last six cards.
    ASSERT_TRUE(expectLine(QStringLiteral("recv conn=1 BuryKitty seat=1 ids="), 30000))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("refused conn=1 bury"))) << log.toStdString();
  } else {
    ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 Kitty taker=[248] n=0"), kStepLimitMs))
        << log.toStdString();
  }
  ASSERT_TRUE(expectLine(QStringLiteral("sent conn=1 CounterTurn"), kStepLimitMs))
      << log.toStdString();
  // After a counter round (not in a game's first hand) the first lead is announced.
  ASSERT_TRUE(expectLine(
      QStringLiteral("sent conn=1 PlayTurn seat=[1248] next=[1248] status=1 cards=0 trump-given=1"),
      40000))
      << log.toStdString();
  screenshot(QStringLiteral("hand-%1-first-lead.png").arg(QString::fromUtf8(run.name)));
}

INSTANTIATE_TEST_SUITE_P(Runs, DesktopHand,
                         ::testing::Values(HandRun{"user-buries", true},
                                           HandRun{"computer-buries", false}),
                         [](const ::testing::TestParamInfo<HandRun>& info) {
                           return info.param.userDeals ? std::string("UserBuries")
                                                       : std::string("ComputerBuries");
                         });

// The hand-record file as text: sections "[juNum:n]" with "key=value" lines, in GBK.
QString readHandRecords(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QString text;
  // One line at a time: the decoder stops at a zero byte, which a line never holds.
  for (const QByteArray& line : bytes.split('\n')) {
    const auto* start = reinterpret_cast<const std::uint8_t*>(line.constData());
    const quorral::Text decoded =
        quorral::gbk::decode(std::span<const std::uint8_t>(start, line.size()));
    text += QString::fromUtf16(decoded.data(), static_cast<qsizetype>(decoded.size()));
    text += u'\n';
  }
  return text;
}

// The value of "key=" inside the section of hand n, or a null string.
QString recordValue(const QString& records, int hand, const QString& key) {
  const QString header = QStringLiteral("[juNum:%1]").arg(hand);
  qsizetype at = records.indexOf(header, 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype end = records.indexOf(u'[', at + header.size());
  const QString section = records.mid(at, end < 0 ? -1 : end - at);
  for (const QString& line : section.split(u'\n')) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(key + u'=', Qt::CaseInsensitive))
      return trimmed.mid(key.size() + 1).trimmed();
  }
  return {};
}

// A whole game as a player who hands play to the computer: the server's auto-play
// threshold is one time-out, so after the user's first turn runs out the client plays
// every card and starts every next hand by itself. Two hands are played to the end; the
// settlement the client wrote into its hand records is the one the server sent.
TEST_F(Desktop, PlaysTwoWholeHandsOnAutoPlay) {
  QProcess* server =
      start(QStringLiteral(QUORRAL_SERVER_PATH),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--computer-delay-ms"),
             QStringLiteral("150"), QStringLiteral("--computer-calls"),
             QStringLiteral("first-chance"), QStringLiteral("--auto-threshold"),
             QStringLiteral("1"), QStringLiteral("--seed"), QStringLiteral("11")},
            environment_);
  QString log;
  const QRegularExpressionMatch listening = waitForLine(
      server, log,
      QRegularExpression(QStringLiteral("quorral-server listening on 127\\.0\\.0\\.1:(\\d+)")));
  ASSERT_TRUE(listening.hasMatch()) << log.toStdString();

  const QString dataFolder = QStringLiteral("two-hands-data");
  startAlicesLobby(listening.captured(1), dataFolder);
  auto expectLine = [&](const QString& pattern, int limitMs) {
    return waitForLine(server, log, QRegularExpression(pattern), limitMs);
  };
  ASSERT_TRUE(seatAndPressStart(server, log)) << log.toStdString();

  // The user's first turn runs out on the play clock; from then on auto-play is on.
  ASSERT_TRUE(expectLine(QStringLiteral("recv conn=1 PlayCards"), 60000).hasMatch())
      << log.toStdString();

  // Each hand ends with the settlement; the computer players and the user's clocks make
  // every move, so a hand takes well under a minute.
  ASSERT_TRUE(expectLine(QStringLiteral("(?s)(sent conn=1 HandResult.*){2}"), 240000).hasMatch())
      << log.toStdString();
  std::vector<QString> results;
  for (auto it =
           QRegularExpression(QStringLiteral("sent conn=1 (HandResult[^\\n]*)")).globalMatch(log);
       it.hasNext();)
    results.push_back(it.next().captured(1));
  ASSERT_EQ(results.size(), 2u);
  // The server took every card the client played (a call that comes after the calling
  // has closed is refused as late, which costs nothing).
  EXPECT_FALSE(log.contains(QStringLiteral("refused conn=1 play"))) << log.toStdString();

  // The client writes the board of each hand into its records as it settles it.
  const QString recordPath =
      QStringLiteral(QUORRAL_E2E_OUTPUT "/") + dataFolder + QStringLiteral("/quorral/info.qv");
  QString records;
  ASSERT_TRUE(waitFor([&] {
    records = readHandRecords(recordPath);
    return records.contains(QStringLiteral("[juNum:2]"), Qt::CaseInsensitive);
  })) << "records: "
      << records.toStdString();
  for (int hand = 1; hand <= 2; ++hand) {
    const QString& line = results[static_cast<std::size_t>(hand - 1)];
    const QRegularExpression block(
        QStringLiteral("seat=(\\d+) table=\\d+ kitty=\\d+x\\d+ total=\\d+ role=\\d+ won=(\\d) "
                       "coins=(\\d+)/(\\d+)"));
    int blocks = 0;
    for (auto it = block.globalMatch(line); it.hasNext(); ++blocks) {
      const QRegularExpressionMatch m = it.next();
      // The user sits in the first seat, so seat bit 2^p is screen position p.
      const int position = [&] {
        int bit = m.captured(1).toInt(), p = 0;
        while (bit > 1) bit >>= 1, ++p;
        return p;
      }();
      const bool won = m.captured(2) == QStringLiteral("1");
      const QString expected = won ? QStringLiteral("最终分：%1金币").arg(m.captured(4))
                               : m.captured(3) == QStringLiteral("0")
                                   ? QStringLiteral("总分： 0金币")
                                   : QStringLiteral("总分：- %1金币").arg(m.captured(3));
      EXPECT_EQ(recordValue(records, hand, QStringLiteral("count( %1 )( 0 )").arg(position + 4)),
                expected)
          << "hand " << hand << ", position " << position << "\n"
          << line.toStdString();
    }
    EXPECT_EQ(blocks, 4) << line.toStdString();
  }

  // Both hands are in the replay file beside the records (docs/replay-format.md): its
  // magic, version 1 and a count of two.
  QFile replays(QStringLiteral(QUORRAL_E2E_OUTPUT "/") + dataFolder +
                QStringLiteral("/quorral/replays.qr"));
  ASSERT_TRUE(replays.open(QIODevice::ReadOnly));
  const QByteArray header = replays.read(8);
  EXPECT_EQ(header, QByteArray("QRPL\x01\x00\x02\x00", 8));
}
}  // namespace

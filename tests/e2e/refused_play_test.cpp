// A play the server refuses never leaves the user's hand and the server's apart. The
// server (test mode --refuse-play) refuses the user's second play and plays for the seat
// as its clock would; the client puts its own cards back, takes the server's out, says
// so, and plays on from the cards it holds: its next play is taken. The server's log and
// the client's trace name the cards each holds right after. The rest of the hand, with
// both hands compared after every play up to the settlement, is the pacing tests' (the
// same client core against the same server session layer, on a virtual clock).
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include "desktop.h"

namespace {

using quorral::testing::Desktop;
using quorral::testing::waitForLine;

TEST_F(Desktop, ARefusedPlayIsReplacedAndBothHandsStayTheSame) {
  QProcess* server = nullptr;
  QString log;
  const QString port = startServer(
      {QStringLiteral("--computer-delay-ms"), QStringLiteral("150"),
       QStringLiteral("--auto-threshold"), QStringLiteral("1"), QStringLiteral("--seed"),
       QStringLiteral("11"), QStringLiteral("--refuse-play"), QStringLiteral("2")},
      server, log);
  ASSERT_FALSE(port.isEmpty()) << log.toStdString();

  QProcess* lobby =
      startAlicesLobby(port, QStringLiteral("refused-play-data"), true, QProcess::MergedChannels);
  ASSERT_TRUE(seatAndPressStart(server, log)) << log.toStdString();

  const QRegularExpressionMatch serverHolds = waitForLine(
      server, log,
      QRegularExpression(QStringLiteral("played for seat=1 instead; it holds (ids=[\\d,]*)")),
      120000);
  ASSERT_TRUE(serverHolds.hasMatch()) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("refused by --refuse-play")));
  QString clientLog;
  const QRegularExpressionMatch clientHolds = waitForLine(
      lobby, clientLog,
      QRegularExpression(QStringLiteral("quorral trace: play replaced; holds (ids=[\\d,]*)")));
  ASSERT_TRUE(clientHolds.hasMatch()) << clientLog.toStdString();
  EXPECT_EQ(clientHolds.captured(1), serverHolds.captured(1));

  // The user's next play (the third) is shown to the table, and nothing but the second
  // was refused: a play of a card the server has already played for the seat would be.
  ASSERT_TRUE(
      waitForLine(server, log,
                  QRegularExpression(QStringLiteral(
                      "(?s)(recv conn=1 PlayCards seat=1.*){3}sent conn=1 PlayTurn seat=1 ")),
                  60000)
          .hasMatch())
      << log.toStdString();
  EXPECT_EQ(log.count(QStringLiteral("refused conn=1 play")), 1) << log.toStdString();
  clientLog += QString::fromLocal8Bit(lobby->readAll());
  // The client did not end: no line of its own but the first frame's.
  EXPECT_FALSE(clientLog.contains(QRegularExpression(QStringLiteral("^quorral: (?!first frame)"),
                                                     QRegularExpression::MultilineOption)))
      << clientLog.toStdString();
}

}  // namespace

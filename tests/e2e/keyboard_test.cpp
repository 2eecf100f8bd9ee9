// The kitty buried by keyboard on a real desktop: Tab takes the keys from the chat line to
// the hand, Right moves along it, Space raises and lowers, Enter presses the bury button.
// The kitty clock would bury after 15 seconds; the burial comes within a few, so the keys
// made it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "desktop.h"

namespace {

using quorral::testing::Desktop;
using quorral::testing::waitForLine;

TEST_F(Desktop, TheKittyIsBuriedWithTheKeys) {
  QProcess* server = nullptr;
  QString log;
  const QString port = startServer(
      {QStringLiteral("--computer-delay-ms"), QStringLiteral("300"),
       QStringLiteral("--computer-calls"), QStringLiteral("first-chance"), QStringLiteral("--seed"),
       QStringLiteral("1"), QStringLiteral("--start-dealer"), QStringLiteral("0")},
      server, log);
  ASSERT_FALSE(port.isEmpty()) << log.toStdString();
  startAlicesLobby(port, QStringLiteral("keyboard-data"));
  ASSERT_TRUE(seatAndPressStart(server, log)) << log.toStdString();

  ASSERT_TRUE(waitForLine(server, log,
                          QRegularExpression(QStringLiteral("sent conn=1 Kitty taker=1 n=6")),
                          60000)
                  .hasMatch())
      << log.toStdString();
  QThread::msleep(1000);  // the kitty laid into the hand

  // The six cards of the kitty come in raised: each card the keys raise they lower again,
  // so the six stay the ones raised, and the burial is Enter's.
  QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"),
                   QStringLiteral("Tab")};
  for (int card = 0; card < 3; ++card)
    keys << QStringLiteral("space") << QStringLiteral("space") << QStringLiteral("Right");
  keys << QStringLiteral("space");
  xdotool(keys);
  QThread::msleep(300);
  screenshot(QStringLiteral("keyboard-one-more-raised.png"));
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});

  EXPECT_TRUE(waitForLine(server, log,
                          QRegularExpression(QStringLiteral("recv conn=1 BuryKitty seat=1 ids=")),
                          6000)
                  .hasMatch())
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("refused conn=1 bury"))) << log.toStdString();
}

}  // namespace

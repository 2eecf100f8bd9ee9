// The club's way to a table, with the real programs: the lobby signs a player in from a
// password file, finds the club server's table in the account store and starts the client
// with a token, on which the server seats the player.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

#include "club/open_store.h"
#include "club/password_hash.h"
#include "club/table_secret.h"
#include "desktop.h"

namespace {

using quorral::testing::Desktop;
using quorral::testing::lobbyMessagesIn;
using quorral::testing::waitFor;
using quorral::testing::waitForLine;
namespace club = quorral::club;

TEST_F(Desktop, ClubLobbySignsInAndTheServerSeatsThePlayerOnItsToken) {
  const QString folder = outputPath(QStringLiteral("club"));
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString secret = folder + QStringLiteral("/table-secret");
  const QString store = folder + QStringLiteral("/accounts.sqlite");
  const QString passwordFile = folder + QStringLiteral("/alice-password");
  const QByteArray password = "e2e-Password-89";
  club::TableSecret::create(secret.toStdString());
  {
    const std::unique_ptr<club::AccountStore> accounts = club::openStore(store.toStdString());
    club::Account alice;
    alice.name = "alice";
    alice.coins = 20000;
    alice.passwordHash = club::hashPassword(password.toStdString());
    ASSERT_TRUE(accounts->createAccount(alice));
  }
  QFile file(passwordFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  file.write(password + "\n");
  file.close();

  QProcess* server = nullptr;
  QString serverLog;
  const QString port = startServer(
      {QStringLiteral("--secret-file"), secret, QStringLiteral("--db"), store,
       QStringLiteral("--server-name"), QStringLiteral("e2e"), QStringLiteral("--tables"),
       QStringLiteral("1"), QStringLiteral("--computer-delay-ms"), QStringLiteral("50")},
      server, serverLog);
  ASSERT_FALSE(port.isEmpty()) << serverLog.toStdString();

  const QString lobbyLog = outputPath(QStringLiteral("lobby-messages.log"));
  QFile::remove(lobbyLog);
  QProcess* lobby = startLobby(
      {QStringLiteral("--db"), store, QStringLiteral("--secret-file"), secret,
       QStringLiteral("--user"), QStringLiteral("alice"), QStringLiteral("--password-file"),
       passwordFile, QStringLiteral("--autostart"), QStringLiteral("--log"), lobbyLog,
       QStringLiteral("--client"), QStringLiteral(QUORRAL_CLIENT_PATH)},
      environment_);

  // Signed in and seated: the server took the token (login accepted) and the client told
  // the lobby it is connected.
  const QRegularExpressionMatch accepted = waitForLine(
      server, serverLog, QRegularExpression(QStringLiteral("LoginReply result=1 seat=\\d+")));
  ASSERT_TRUE(accepted.hasMatch()) << serverLog.toStdString();
  EXPECT_TRUE(serverLog.contains(QStringLiteral("Login user=\"alice\"")))
      << serverLog.toStdString();
  QStringList messages;
  EXPECT_TRUE(waitFor([&] {
    messages = lobbyMessagesIn(lobbyLog);
    return messages.contains(QStringLiteral("771"));
  })) << "lobby heard: "
      << messages.join(u',').toStdString();
  EXPECT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";
  screenshot(QStringLiteral("club-lobby-and-table.png"));

  // The server wrote alice into her seat, where the lobby's table list reads it.
  EXPECT_TRUE(waitFor([&] {
    const auto table = club::openStore(store.toStdString())->findTable("e2e-1");
    return table && std::count(table->seats.begin(), table->seats.end(), "alice") == 1;
  })) << "alice's seat was not written to the store";

  // The password never reached anyone's output.
  const QByteArray lobbyOutput = lobby->readAllStandardOutput() + lobby->readAllStandardError();
  EXPECT_FALSE(lobbyOutput.contains(password));
  EXPECT_FALSE(serverLog.toUtf8().contains(password));
}

}  // namespace

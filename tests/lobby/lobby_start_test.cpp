// Which page the lobby opens on: the scripts and tests that give it launch fields get the
// lobby they always had; a player's lobby opens on signing in.
#include <gtest/gtest.h>

#include "club/open_store.h"
#include "club/table_secret.h"
#include "lobby_command_line.h"

namespace quorral::lobby {
namespace {

// The program name goes first, as argv[0] would, so every given word is read as an argument.
LobbyCommandLine read(QStringList arguments) {
  arguments.prepend(QStringLiteral("quorral-lobby"));
  return readLobbyCommandLine(arguments);
}

TEST(LobbyStart, LaunchFieldsOpenTheAdvancedPage) {
  // Club options alone (user, password file, title, client, log, db, secret file) keep the sign-in
  // page; --advanced or any launch field opens the advanced one. --autostart opens it unless a
  // password file comes with it.
  const std::pair<QStringList, bool> cases[] = {
      {{}, false},
      {{"--user", "alice"}, false},
      {{"--user", "alice", "--password-file", "/p", "--autostart"}, false},
      {{"--title", "Mine", "--client", "/c", "--log", "/l", "--db", "/d", "--secret-file", "/s"},
       false},
      {{"--advanced"}, true},
      {{"--autostart"}, true},
      {{"--user", "alice", "--autostart"}, true},
      {{"--port", "24680"}, true},
      {{"--autostart", "--port", "1", "--user", "alice", "--client", "/c"}, true},
      {{"--server", "h"}, true},
      {{"--verify", "v"}, true},
      {{"--room", "r"}, true},
      {{"--proxy-type", "5", "--proxy-host", "p"}, true},
      {{"--custom", "1"}, true},
      {{"--caption", "c"}, true},
      {{"--spectate", "2"}, true},
  };
  for (const auto& [arguments, advanced] : cases)
    EXPECT_EQ(read(arguments).options.advanced, advanced) << arguments.join(' ').toStdString();
}

TEST(LobbyStart, ClubOptionsAndTheirDefaults) {
  const LobbyCommandLine defaults = read({});
  // Without --db and --secret-file, the club's default store and secret paths are used.
  EXPECT_EQ(defaults.options.storeLocation, QString::fromStdString(club::defaultStorePath()));
  EXPECT_EQ(defaults.options.secretPath, QString::fromStdString(club::defaultSecretPath()));
  EXPECT_TRUE(defaults.options.account.isEmpty());
  EXPECT_TRUE(defaults.options.passwordFile.isEmpty());

  // --db takes a store location that need not be a file path.
  const LobbyCommandLine given =
      read({"--db", "postgresql://club@db/quorral", "--secret-file", "/etc/q/secret", "--user",
            "alice", "--password-file", "/run/alice"});
  EXPECT_EQ(given.options.storeLocation, QStringLiteral("postgresql://club@db/quorral"));
  EXPECT_EQ(given.options.secretPath, QStringLiteral("/etc/q/secret"));
  EXPECT_EQ(given.options.account, QStringLiteral("alice"));
  EXPECT_EQ(given.options.passwordFile, QStringLiteral("/run/alice"));
  // The advanced page keeps today's default user name when none is given.
  EXPECT_EQ(defaults.options.fields.user, QStringLiteral("player"));
}

}  // namespace
}  // namespace quorral::lobby

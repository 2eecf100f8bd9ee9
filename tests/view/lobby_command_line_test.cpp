// The lobby builds the line and the client parses it; each program has its own code, so
// the two are checked against each other here.
#include <gtest/gtest.h>

#include "client_command_line.h"
#include "session/launch.h"

namespace quorral {
namespace {

// Every launch field is filled, the room name and the two titles with non-ASCII text, so each test
// starts from a full line and changes only the field it is about.
lobby::LaunchFields sample() {
  lobby::LaunchFields f;
  f.user = QStringLiteral("alice");
  f.verification = QStringLiteral("s3cret");
  f.server = QStringLiteral("127.0.0.1");
  f.port = QStringLiteral("24680");
  f.room = QStringLiteral("Quorral 1号房");
  f.proxyType = QStringLiteral("5");
  f.proxyHost = QStringLiteral("proxy.example");
  f.proxyPort = QStringLiteral("1080");
  f.proxyUser = QStringLiteral("pu");
  f.proxyPassword = QStringLiteral("pp");
  f.customLobby = QStringLiteral("1");
  f.lobbyTitle = QStringLiteral("我的大厅");
  f.caption = QStringLiteral("我的牌桌");
  return f;
}

TEST(LobbyCommandLine, ClientReadsBackEveryField) {
  // The line is the thirteen fields in order, each followed by "$", so it ends in a separator; its
  // exact form is checked because the client parses it independently.
  const QString line = lobby::clientCommandLine(sample());
  EXPECT_EQ(line, QStringLiteral("alice$s3cret$127.0.0.1$24680$Quorral 1号房$5$proxy.example$"
                                 "1080$pu$pp$1$我的大厅$我的牌桌$"));
  // The parser takes UTF-16 text, so the non-ASCII room and titles also check the conversion;
  // port, proxy type, proxy port and the lobby flag come back as numbers.
  const ParsedCommandLine parsed = ParseCommandLine(line.toStdU16String());
  EXPECT_FALSE(parsed.spectator);
  EXPECT_EQ(parsed.settings.userName, u"alice");
  EXPECT_EQ(parsed.verification, u"s3cret");
  EXPECT_EQ(parsed.settings.serverAddress, "127.0.0.1");
  EXPECT_EQ(parsed.settings.serverPort, 24680);
  EXPECT_EQ(parsed.settings.roomName, u"Quorral 1号房");
  EXPECT_EQ(parsed.settings.proxyType, 5);
  EXPECT_EQ(parsed.settings.proxyHost, "proxy.example");
  EXPECT_EQ(parsed.settings.proxyPort, 1080);
  EXPECT_EQ(parsed.settings.proxyUser, "pu");
  EXPECT_EQ(parsed.settings.proxyPassword, "pp");
  EXPECT_EQ(parsed.settings.customLobbyFlag, 1);
  EXPECT_EQ(parsed.settings.lobbyTitleField, u"我的大厅");
  EXPECT_EQ(parsed.settings.captionField, u"我的牌桌");
}

TEST(LobbyCommandLine, SpectatorLineEndsWithTheSeatNumber) {
  lobby::LaunchFields f = sample();
  // With spectate set, the line keeps only user, verification, server, port and room, then the
  // seat "3" with no trailing separator; the parser still tells it apart from a full line.
  f.spectate = QStringLiteral("3");
  const QString line = lobby::clientCommandLine(f);
  EXPECT_EQ(line, QStringLiteral("alice$s3cret$127.0.0.1$24680$Quorral 1号房$3"));
  const ParsedCommandLine parsed = ParseCommandLine(line.toStdU16String());
  EXPECT_TRUE(parsed.spectator);
  EXPECT_EQ(parsed.settings.roomName, u"Quorral 1号房");
}

TEST(LobbyCommandLine, FieldHoldingTheSeparatorIsRefused) {
  lobby::LaunchFields f = sample();
  // An empty answer means every field can go on the line; otherwise it names the first field found
  // holding the separator, here "room".
  EXPECT_TRUE(lobby::unusableField(f).isEmpty());
  f.room = QStringLiteral("a$b");
  EXPECT_EQ(lobby::unusableField(f), QStringLiteral("room"));
}

}  // namespace
}  // namespace quorral

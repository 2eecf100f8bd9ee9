// Start-up from the lobby's command line, up to the login on the wire.
#include "session/launch.h"

#include <gtest/gtest.h>

#include "client_fixture.h"

namespace quorral::testing {
namespace {

// Launch() without an argument uses the fixture's player line. Everything checked before platform
// time moves is set by Launch() itself: the direct connect to the server field, the window
// captions, the room label and the first system-message row.
TEST_F(ClientTest, PlayerLineConnectsDirectlyAndSendsTheLoginAtTheFourthTick) {
  Launch();
  EXPECT_EQ(platform.connectHost, "127.0.0.1");
  EXPECT_EQ(platform.connectPort, 24680);
  EXPECT_FALSE(ctx.session.g_bSpectator);
  EXPECT_EQ(ctx.session.g_strLobbyTitle, u"Harrowmere");
  EXPECT_EQ(ctx.MainForm.caption, u"Quorral");
  EXPECT_EQ(ctx.MainForm.Location.text, u"Quorral 1号房");
  ASSERT_EQ(ctx.MainForm.Sysmsg[0].rows.size(), 1u);
  EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows[0], u"正在连接服务器...");
  EXPECT_TRUE(ctx.MainForm.visible);
  EXPECT_TRUE(ctx.MainForm.AnNiu[0].visible);

  // From the two comments, ticks come every 50 ms: 150 is the third tick and 200 the fourth.
  // Nothing is sent or posted before the fourth.
  platform.runUntil(150);  // three ticks: nothing yet
  EXPECT_TRUE(platform.sent.empty());
  EXPECT_TRUE(platform.posted.empty());
  platform.runUntil(200);  // the fourth tick
  ASSERT_EQ(platform.sent.size(), 1u);
  EXPECT_EQ(platform.sent[0].at, 200);
  // The socket is already open at 200 here, so both posts and the login land on the same tick. The
  // next test shows 771 and the login waiting for the socket.
  EXPECT_EQ(platform.postedMessages(), (std::vector<int>{22, 771}));
  EXPECT_TRUE(ctx.session.g_bLinkWatch);
  EXPECT_TRUE(ctx.session.g_bAwaitingLogin);
  EXPECT_FALSE(ctx.session.g_bConnecting);

  // The login bytes: type 18, the user name from 16, the verification string from 32.
  const auto& login = platform.sent[0].bytes;
  // Every byte of the expected packet starts at zero. Comparing whole vectors checks the padding
  // too: bytes 0–2, the gap up to 16, and the bytes after each string. For example, "alice" fills
  // bytes 16–20 and "s3cret-token" fills bytes 32–43.
  ASSERT_EQ(login.size(), 272u);
  std::vector<std::uint8_t> expected(272, 0);
  expected[3] = 0x12;
  // These must equal the first two fields of the line Launch() uses by default.
  const std::string user = "alice", verify = "s3cret-token";
  std::copy(user.begin(), user.end(), expected.begin() + 16);
  std::copy(verify.begin(), verify.end(), expected.begin() + 32);
  EXPECT_EQ(login, expected);
}

// With the socket opening at 400, message 22 still goes out on the fourth tick at 200. Message 771
// and the login both wait for the socket, so the login needs the tick and an open socket together.
TEST_F(ClientTest, LoginWaitsForTheSocketAfterPostingConnecting) {
  platform.connectDelayMs = 400;  // the socket opens well after the fourth tick
  Launch();
  platform.runUntil(450);
  ASSERT_EQ(platform.posted.size(), 2u);
  EXPECT_EQ(platform.posted[0].message, 22);
  EXPECT_EQ(platform.posted[0].at, 200);
  EXPECT_EQ(platform.posted[1].message, 771);
  EXPECT_EQ(platform.posted[1].at, 400);
  ASSERT_EQ(platform.sent.size(), 1u);
  EXPECT_EQ(platform.sent[0].at, 400);
}

struct RunTimeErrorCase {
  const char* name;
  const char16_t* line;
};

// Gives gtest the case's name to print in failure output instead of the raw bytes of the struct.
void PrintTo(const RunTimeErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class BadCommandLine : public ClientTest, public ::testing::WithParamInterface<RunTimeErrorCase> {};

// Each malformed line ends the client, restores the lobby exactly once, never connects, sends
// nothing and shows no message box. An empty line, by contrast, shows a box and leaves the lobby
// alone.
TEST_P(BadCommandLine, RestoresTheLobbyAndEnds) {
  Launch(GetParam().line);
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(platform.sent.empty());
  EXPECT_EQ(platform.connectCount, 0);
  EXPECT_TRUE(platform.messageBoxes.empty());
}

// The name lambda turns each case into the test's suffix, such as
// BadCommandLine.RestoresTheLobbyAndEnds/EmptyServerPort. In the well-formed player line, the 13
// fields are separated by 13 "$", so the text after the last "$" is empty. An empty proxy type,
// proxy port or server port is an error here. An empty custom-lobby flag counts as zero instead.
INSTANTIATE_TEST_SUITE_P(
    Launch, BadCommandLine,
    ::testing::Values(
        RunTimeErrorCase{"EmptyServerPort", u"alice$pw$127.0.0.1$$room$0$$0$$$0$$$"},
        RunTimeErrorCase{"EmptyProxyType", u"alice$pw$127.0.0.1$24680$room$$$0$$$0$$$"},
        RunTimeErrorCase{"EmptyProxyPort", u"alice$pw$127.0.0.1$24680$room$0$$$$$0$$$"},
        RunTimeErrorCase{"PortNotANumber", u"alice$pw$127.0.0.1$port$room$0$$0$$$0$$$"},
        RunTimeErrorCase{"PortTooLarge", u"alice$pw$127.0.0.1$70000$room$0$$0$$$0$$$"},
        RunTimeErrorCase{"FlagNotANumber", u"alice$pw$127.0.0.1$24680$room$0$$0$$$x$$$"},
        RunTimeErrorCase{"SpectatorTailNotANumber", u"alice$pw$127.0.0.1$24680$room$12a"},
        // Text after the last "$" makes a player's line a spectator's, whose tail
        // (here the rest of the fields) is not a number.
        RunTimeErrorCase{"TextAfterLastDollar", u"alice$pw$127.0.0.1$24680$room$0$$0$$$0$$$x"},
        RunTimeErrorCase{"UserNameBeyondAByte", u"阿丽$pw$127.0.0.1$24680$room$0$$0$$$0$$$"},
        RunTimeErrorCase{"VerificationBeyondAByte",
                         u"alice$密码$127.0.0.1$24680$room$0$$0$$$0$$$"}),
    [](const auto& param) { return std::string(param.param.name); });

// A line with text after its last "$" is a spectator's. Here the sixth field "42" is that tail,
// and the fields a player line would carry after the fifth keep their defaults.
TEST_F(ClientTest, SpectatorLineKeepsTheDefaultsAfterTheFifthField) {
  Launch(u"bob$pw$10.1.2.3$3000$看台$42");
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.session.g_bSpectator);
  EXPECT_EQ(ctx.session.settings.proxyType, 0);
  EXPECT_EQ(ctx.session.g_strLobbyTitle, u"Harrowmere");
  EXPECT_EQ(platform.connectHost, "10.1.2.3");
  EXPECT_EQ(platform.connectPort, 3000);
}

// The window named in field 12 exists, but flag 0 ignores fields 12 and 13, so the default lobby
// title and caption stay.
TEST_F(ClientTest, CustomLobbyFlagZeroIgnoresFieldsTwelveAndThirteen) {
  platform.addWindow(u"Other Lobby");
  Launch(u"alice$pw$127.0.0.1$24680$room$0$$0$$$0$Other Lobby$My Table$");
  EXPECT_EQ(ctx.session.g_strLobbyTitle, u"Harrowmere");
  EXPECT_EQ(ctx.MainForm.caption, u"Quorral");
}

// Built by hand on a bare platform and core. Running 200 ms reaches the fourth tick, by which both
// messages 22 and 771 have been posted while field 12 names the lobby.
TEST(CustomLobby, FlagOneTakesFieldsTwelveAndThirteen) {
  FakePlatform platform;
  ClientCore core(platform);
  platform.attach(core);
  platform.addWindow(u"Other Lobby");
  platform.commandLineText = u"alice$pw$127.0.0.1$24680$room$0$$0$$$1$Other Lobby$My Table$";
  core.onLoad();
  platform.runFor(200);
  EXPECT_EQ(core.context().session.g_strLobbyTitle, u"Other Lobby");
  EXPECT_EQ(core.context().MainForm.caption, u"My Table");
  EXPECT_EQ(platform.postedMessages(), (std::vector<int>{22, 771}));
}

TEST_F(ClientTest, EmptyCustomLobbyFlagCountsAsZero) {
  Launch(u"alice$pw$127.0.0.1$24680$room$0$$0$$$$Other$Caption$");
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(ctx.session.settings.customLobbyFlag, 0);
  EXPECT_EQ(ctx.session.g_strLobbyTitle, u"Harrowmere");
}

// Worked cases. Up to ten characters keep the design size 12. An eleventh character takes two
// points off, giving 10. The reduced 800x600 table also takes two points off, so three characters
// give 10 there. Both together give 8.
TEST(RoomName, LongNamesAndReducedTablesGetSmallerType) {
  struct Case {
    ScreenSize screen;
    const char16_t* room;
    double expectedSize;
  } cases[] = {
      {{1280, 1024}, u"Room 10 ch", 12},           // ten characters: design size
      {{1280, 1024}, u"Room 11 chr", 10},          // eleven: two points smaller
      {{800, 600}, u"小房间", 10},                 // reduced table
      {{800, 600}, u"一二三四五六七八九十一", 8},  // both
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    ClientCore core(platform);
    platform.attach(core);
    platform.screen = c.screen;
    // The room name is spliced in as field 5 of an otherwise well-formed player line.
    platform.commandLineText = u"alice$pw$127.0.0.1$24680$" + Text(c.room) + u"$0$$0$$$0$$$";
    core.onLoad();
    EXPECT_EQ(core.context().MainForm.Location.fontSize, c.expectedSize) << toUtf8(c.room);
    EXPECT_EQ(core.context().MainForm.Location.text, c.room);
  }
}

// A line of only spaces counts as empty. No window command is issued, so the lobby is neither
// restored nor minimised.
TEST_F(ClientTest, EmptyCommandLineSaysSoAndLeavesTheLobbyAlone) {
  Launch(u"   ");
  EXPECT_TRUE(core.ended());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"本游戏需从游戏大厅中启动！");
  EXPECT_EQ(platform.messageBoxes[0].title, u"警告");
  EXPECT_EQ(platform.messageBoxes[0].buttons, MessageBoxButtons::Ok);
  EXPECT_TRUE(platform.windowCommands.empty());
}

TEST_F(ClientTest, SecondInstanceSaysSoRestoresTheLobbyAndEnds) {
  platform.otherInstanceRunning = true;
  Launch();
  EXPECT_TRUE(core.ended());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"Quorral已经运行！");
  EXPECT_EQ(platform.messageBoxes[0].title, u"警告");
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_EQ(platform.connectCount, 0);
}

// Proxy type 3 opens no connection at all. The client neither ends nor reports failure within 1000
// ms, and the system messages keep their single row.
TEST_F(ClientTest, UnknownProxyTypeOpensNothing) {
  Launch(u"alice$pw$127.0.0.1$24680$room$3$$0$$$0$$$");
  platform.runFor(1000);
  EXPECT_FALSE(core.ended());
  EXPECT_EQ(platform.connectCount, 0);
  EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows, (std::vector<Text>{u"正在连接服务器..."}));
}

// ParseCommandLine keeps every field as given. Proxy type 5 is stored even though it is not a type
// the client connects through.
TEST_F(ClientTest, CommandLineFieldsAreStoredAsTheyStand) {
  const ParsedCommandLine parsed =
      ParseCommandLine(u"u$v$1.2.3.4$5$room$5$proxy.local$1080$puser$ppass$1$Lobby$Caption$");
  EXPECT_EQ(parsed.settings.userName, u"u");
  EXPECT_EQ(parsed.verification, u"v");
  EXPECT_EQ(parsed.settings.serverAddress, "1.2.3.4");
  EXPECT_EQ(parsed.settings.serverPort, 5);
  EXPECT_EQ(parsed.settings.roomName, u"room");
  EXPECT_EQ(parsed.settings.proxyType, 5);
  EXPECT_EQ(parsed.settings.proxyHost, "proxy.local");
  EXPECT_EQ(parsed.settings.proxyPort, 1080);
  EXPECT_EQ(parsed.settings.proxyUser, "puser");
  EXPECT_EQ(parsed.settings.proxyPassword, "ppass");
  EXPECT_EQ(parsed.settings.customLobbyFlag, 1);
  EXPECT_EQ(parsed.settings.lobbyTitleField, u"Lobby");
  EXPECT_EQ(parsed.settings.captionField, u"Caption");
  EXPECT_FALSE(parsed.spectator);
}

// The client gives up only after the connect limit has passed from the fourth tick. It shows one
// box, restores the lobby, minimises itself and keeps running. Message 771 is never posted.
TEST_F(ClientTest, ServerThatNeverAnswersIsGivenUpWithAMessage) {
  platform.serverMode = FakePlatform::ServerMode::NeverAnswers;
  Launch();
  platform.runFor(200 + kConnectLimitMs + 100);
  EXPECT_FALSE(core.ended());
  EXPECT_TRUE(platform.sent.empty());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"连接服务器失败，请稍后再试！");
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ctx.session.g_bConnecting);
  EXPECT_EQ(platform.postedMessages(), (std::vector<int>{22}));
}

// A refused connection is reported within 300 ms rather than after the connect limit.
TEST_F(ClientTest, RefusedConnectionIsGivenUpAtOnce) {
  platform.serverMode = FakePlatform::ServerMode::Refuses;
  Launch();
  platform.runFor(300);
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(ClientTest, UnloadEndsTheClient) {
  LaunchAndLogIn();
  core.onUnload();
  EXPECT_TRUE(core.ended());
  EXPECT_FALSE(ctx.session.lobbyMessagesHooked);
}

}  // namespace
}  // namespace quorral::testing

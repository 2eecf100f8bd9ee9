// The login answer and the players at the table: seats turned into screen positions,
// the seat controls, the ready marks, the full table and the voices.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/gbk.h"
#include "client_fixture.h"
#include "rules/card.h"
#include "session/voices.h"

namespace quorral::testing {
namespace {

// One arriving player as Info encodes them; the defaults let each test set only the fields it
// checks.
struct Sitter {
  std::uint8_t seat = 1;  // mask of the player described
  Text account;
  // Left empty, Info sends the account as the display name.
  Text displayName = u"";
  Text faceCode = u"m1";
  std::uint8_t sex = 1;
  double coins = 1000;
  bool ready = false;
  Text title = u"新手";
  Text level = u"一级";
};

// Text fields are written as GBK bytes.
void PutText(Packet& packet, Field field, const Text& text) {
  packet.setBytes(field, gbk::encode(text));
}

// Logged in, but with nobody seated; userSeat goes into byte 6 of every Info packet built.
class SeatingTest : public ClientTest {
 protected:
  void SetUp() override { LaunchAndLogIn(); }

  Packet Info(const Sitter& s) const {
    // Byte 6 is the receiving user's seat mask, byte 226 the described player's mask, byte 64
    // their sex.
    Packet packet = ServerPacket(20, {{6, userSeat}, {226, s.seat}, {64, s.sex}});
    PutText(packet, {16, 32}, s.displayName.empty() ? s.account : s.displayName);
    PutText(packet, {48, 16}, s.faceCode);
    PutText(packet, {112, 16}, s.level);
    PutText(packet, {168, 16}, s.account);
    PutText(packet, {184, 24}, s.title);
    // Coins go in as eight bytes from 96, low byte first: 20000 (0x4E20) gives byte 96 = 0x20,
    // byte 97 = 0x4E, zeros above; the cast drops any fraction.
    auto coins = static_cast<std::uint64_t>(s.coins);
    for (std::size_t i = 96; i < 104; ++i, coins >>= 8) packet[i] = coins & 0xFF;
    // Byte 208 is 1 when the player arrives already ready.
    packet[208] = s.ready ? 1 : 0;
    return packet;
  }
  // Goes through the platform's receive path, the way real packets arrive, not straight to the
  // dispatcher.
  void Sit(const Sitter& s) { ReceiveThroughPump(Info(s)); }
  static Packet Left(const Text& account) {
    Packet packet = ServerPacket(21);
    PutText(packet, {16, 16}, account);
    return packet;
  }
  // Type 23 with byte 15 set is a ready mark, named by account at byte 16.
  static Packet Ready(const Text& account) {
    Packet packet = ServerPacket(23, {{15, 1}});
    PutText(packet, {16, 16}, account);
    return packet;
  }
  // The user at seat 0 and three others around: alice (the user), bob left, cara
  // across, dan right.
  void FillTable() {
    Sit({.seat = 1, .account = u"alice"});
    Sit({.seat = 2, .account = u"bob"});
    Sit({.seat = 4, .account = u"cara"});
    Sit({.seat = 8, .account = u"dan"});
  }

  MainFormModel& form() { return ctx.MainForm; }
  std::uint8_t userSeat = 1;
};

TEST_F(SeatingTest, AcceptedLoginLogsInStartsKeepAliveAndOpensTheAdvertisement) {
  // Byte 9 becomes g_iAutoThreshold; byte 15 = 1 accepts the login.
  Packet reply = ServerPacket(18, {{9, 3}, {15, 1}});
  const std::string ad = "http://ads.example/x";
  // The address is copied as raw bytes from offset 16, with no GBK encoding.
  std::copy(ad.begin(), ad.end(), reply.bytes().begin() + 16);
  ReceiveThroughPump(reply);

  EXPECT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.session.g_bLoggedIn);
  EXPECT_FALSE(ctx.session.g_bAwaitingLogin);
  EXPECT_EQ(ctx.session.g_iAutoThreshold, 3);
  // Message 771 is the last posted on acceptance.
  EXPECT_EQ(platform.postedMessages().back(), 771);
  EXPECT_EQ(form().Sysmsg[0].rows, std::vector<Text>{u"连接服务器成功！"});
  ASSERT_EQ(form().Sysmsg[1].rows.size(), 1u);
  // Only the start of the welcome line is fixed.
  EXPECT_EQ(form().Sysmsg[1].rows[0].rfind(u"欢迎进入", 0), 0u);
  EXPECT_EQ(form().WebBrowser1.address, ad);
  EXPECT_TRUE(form().WebBrowser1.visible);

  // Keep-alive every five seconds from now on, with the user's seat once it is known.
  EXPECT_TRUE(platform.timerEnabled(TimerId::TimerKeepAlive));
  // The user's seat is learned from byte 6 of the next Info packet.
  userSeat = 4;
  Sit({.seat = 4, .account = u"alice"});
  const auto before = SentPackets().size();
  // Five seconds give exactly one keep-alive.
  platform.runFor(5000);
  const auto sent = SentPackets();
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().type(), 24);
  // Type 24, carrying the user's seat mask at byte 6.
  EXPECT_EQ(sent.back()[6], 4);
}

TEST_F(SeatingTest, AcceptedLoginWithoutAddressLeavesThePaneAlone) {
  const bool visibleBefore = form().WebBrowser1.visible;
  // Byte 16 onwards is left zero, so no address is given.
  ReceiveThroughPump(ServerPacket(18, {{15, 1}}));
  EXPECT_EQ(form().WebBrowser1.address, "");
  EXPECT_EQ(form().WebBrowser1.visible, visibleBefore);
}

// Result bytes 2, 3 and 0 all refuse the login; 0 shows the same line as 3.
TEST(LoginRefused, TellsTheLobbyShowsWhyAndEnds) {
  const struct {
    std::uint8_t result;
    Text line;
  } cases[] = {{2, u"启动游戏失败，请重新在大厅就座后进入游戏！"},
               {3, u"验证错误，请重新在大厅就座后进入游戏！"},
               {0, u"验证错误，请重新在大厅就座后进入游戏！"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.result));
    LaunchedClient client;
    // The answer is sent at 210, once the client has run 200 ms, and handled within the next 300.
    client.platform.runFor(200);
    client.platform.serverSends(210, Bytes(ServerPacket(18, {{15, c.result}})));
    client.platform.runFor(300);
    EXPECT_TRUE(client.core.ended());
    EXPECT_FALSE(client.ctx.session.g_bLoggedIn);
    // The lobby is posted 22 around the 771.
    EXPECT_EQ(client.platform.postedMessages(), (std::vector<int>{22, 771, 22}));
    EXPECT_EQ(client.ctx.MainForm.Sysmsg[0].rows, std::vector<Text>{c.line});
    ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
    EXPECT_EQ(client.platform.messageBoxes[0].text, c.line);
    ASSERT_FALSE(client.platform.windowCommands.empty());
    // The lobby window is restored.
    EXPECT_EQ(client.platform.windowCommands.back().command, ForeignWindowCommand::Restore);
  }
}

TEST_F(SeatingTest, UserAtSeatTwoSeesTheOthersAroundThem) {
  // The user holds mask 4.
  userSeat = 4;
  // The others arrive before the user's own description: the user's seat comes from
  // byte 6 of the first one.
  Sit({.seat = 8, .account = u"dan", .title = u"高手"});
  Sit({.seat = 1, .account = u"ann"});
  Sit({.seat = 2, .account = u"bo"});
  Sit({.seat = 4, .account = u"alice"});
  ASSERT_FALSE(core.ended()) << core.endReason();
  // The user always takes position 0.
  EXPECT_EQ(ctx.rules.g_Players[0].SeatMask, 4);
  const struct {
    int position;
    Text name;
    std::uint8_t seat;
  } expected[] = {{0, u"alice", 4}, {1, u"dan", 8}, {2, u"ann", 1}, {3, u"bo", 2}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.position);
    EXPECT_EQ(ctx.rules.g_Players[static_cast<std::size_t>(e.position)].Name, e.name);
    EXPECT_EQ(ctx.rules.g_Players[static_cast<std::size_t>(e.position)].SeatMask, e.seat);
    EXPECT_EQ(ctx.seating.profiles[static_cast<std::size_t>(e.position)].accountName, e.name);
    EXPECT_TRUE(form().Nid[e.position].visible);
  }
  // The title in brackets, then the account.
  EXPECT_EQ(form().Nid[1].text, u"[高手] dan");
  EXPECT_EQ(form().Level[1].text, u"一级");
  EXPECT_EQ(ctx.session.seatedCount, 4);
}

TEST_F(SeatingTest, FaceCodesPickThePortrait) {
  const struct {
    Text code;
    int entry;
  } cases[] = {{u"w3", 12}, {u"m12", 0},  {u"", 0},    {u"m1", 0},
               {u"m10", 9}, {u"w10", 19}, {u"w12", 10}};
  // The others take turns at the three seats beside the user (seat 1, position 0).
  std::uint8_t seat = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.code));
    const Text account = u"p" + c.code;
    Sit({.seat = seat, .account = account, .faceCode = c.code});
    // SeatIndex gives the position the mask lands in for the user at mask 1.
    const int p = SeatIndex(seat);
    EXPECT_EQ(form().Tou[p].pictureId,
              ctx.media.pictures.portraits[static_cast<std::size_t>(c.entry)]);
    EXPECT_EQ(ctx.seating.profiles[static_cast<std::size_t>(p)].faceCode,
              c.code.empty() ? Text(u"m1") : c.code);
    // Each player leaves before the next arrives, so masks can be used again.
    ReceiveThroughPump(Left(account));
    // Masks cycle 2, 4, 8, 2, … and never take the user's mask 1.
    seat = seat == 8 ? 2 : static_cast<std::uint8_t>(seat * 2);
  }
  EXPECT_FALSE(core.ended()) << core.endReason();
}

TEST_F(SeatingTest, FaceCodeWithoutAPortraitIsARunTimeError) {
  // "m0" has no entry in the portrait table.
  Sit({.seat = 2, .account = u"bob", .faceCode = u"m0"});
  EXPECT_TRUE(core.ended());
  EXPECT_NE(core.endReason().find("portraits"), std::string::npos) << core.endReason();
  // The lobby is restored exactly once.
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(SeatingTest, ReadyMarkAndCoinsLabelFollowTheCoins) {
  const struct {
    double coins;
    int entry;
  } cases[] = {{0, 0}, {19999, 0}, {20000, 1}, {59999, 1}, {60000, 2}, {3000000000.0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    Sit({.seat = 2, .account = u"bob", .coins = c.coins, .ready = true});
    EXPECT_EQ(form().OK[1].pictureId,
              ctx.media.pictures.readyMarks[static_cast<std::size_t>(c.entry)]);
    EXPECT_TRUE(form().OK[1].visible);
    char number[32];
    // The coins label is the amount with no decimals, then the coin suffix.
    std::snprintf(number, sizeof number, "%.0f", c.coins);
    EXPECT_EQ(form().Cash[1].text, fromUtf8(number) + u"金币");
    ReceiveThroughPump(Left(u"bob"));
    // Leaving hides that seat's ready mark.
    EXPECT_FALSE(form().OK[1].visible);
  }
}

TEST_F(SeatingTest, FourthPlayerBringsUpTheTableAndAnnouncesTheStart) {
  // The table window is minimised before the table fills.
  form().minimised = true;
  Sit({.seat = 1, .account = u"alice"});
  Sit({.seat = 2, .account = u"bob"});
  Sit({.seat = 4, .account = u"cara"});
  // Three players do not bring it up.
  EXPECT_TRUE(form().minimised);
  EXPECT_FALSE(ctx.session.g_bTableCleared);
  const auto commandsBefore = platform.windowCommands.size();
  Sit({.seat = 8, .account = u"dan"});
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_FALSE(form().minimised);
  // Exactly one window command: the lobby minimised.
  ASSERT_EQ(platform.windowCommands.size(), commandsBefore + 1);
  EXPECT_EQ(platform.windowCommands.back().window, lobby);
  EXPECT_EQ(platform.windowCommands.back().command, ForeignWindowCommand::Minimise);
  EXPECT_EQ(ctx.session.seatedCount, 4);
  EXPECT_TRUE(ctx.session.g_bTableCleared);
  EXPECT_EQ(form().Sysmsg[0].rows, std::vector<Text>{u"游戏将在15秒内开始"});
}

TEST_F(SeatingTest, TheUserCanPressReadyOnceSeated) {
  // Set before anyone sits; another player's arrival leaves it, the user's own clears it.
  ctx.table.g_bButtonPressed[2] = true;
  Sit({.seat = 2, .account = u"bob"});
  EXPECT_TRUE(ctx.table.g_bButtonPressed[2]);
  Sit({.seat = 1, .account = u"alice"});
  EXPECT_FALSE(ctx.table.g_bButtonPressed[2]);
}

TEST_F(SeatingTest, PlayersOfOneSexNeverShareAVoiceWhileOneIsFree) {
  // Mixed: two women and two men; then a table of four women, the last of whom sits
  // down after the voices were handed out.
  const struct {
    const char* what;
    std::array<std::uint8_t, 4> sexes;
  } tables[] = {{"mixed", {0, 1, 0, 1}}, {"four women", {0, 0, 0, 0}}};
  for (const auto& t : tables) {
    SCOPED_TRACE(t.what);
    for (int trial = 0; trial < 10; ++trial) {
      LaunchedClient client;
      client.platform.runFor(200);
      const Text accounts[4] = {u"alice", u"bob", u"cara", u"dan"};
      for (std::size_t i = 0; i < 4; ++i) {
        // Every Info names mask 1 as the receiver, so the first to arrive is the user.
        userSeat = 1;
        Packet info = Info(
            {.seat = static_cast<std::uint8_t>(1 << i), .account = accounts[i], .sex = t.sexes[i]});
        PutText(info, {218, 8}, u"99");  // the server's voice is replaced
        client.platform.serverSends(client.platform.now() + 10, Bytes(info));
        client.platform.runFor(150);
      }
      ASSERT_FALSE(client.core.ended()) << client.core.endReason();
      std::set<Text> women, men;
      for (const PlayerProfile& profile : client.ctx.seating.profiles) {
        // Every player gets voice set "27" and voice sex 2 for sex 0, 3 for sex 1.
        EXPECT_EQ(profile.voiceSet, u"27");
        EXPECT_EQ(profile.voiceSex, profile.sex == 0 ? 2 : 3);
        EXPECT_TRUE(profile.voice == u"10" || profile.voice == u"20" || profile.voice == u"30" ||
                    profile.voice == u"40")
            << toUtf8(profile.voice);
        (profile.sex == 0 ? women : men).insert(profile.voice);
      }
      const auto count = [&](std::uint8_t sex) {
        return std::count(t.sexes.begin(), t.sexes.end(), sex);
      };
      // Each voice in a sex's set is distinct, so a set's size equals the number of players of
      // that sex.
      EXPECT_EQ(static_cast<long>(women.size()), count(0));
      EXPECT_EQ(static_cast<long>(men.size()), count(1));
    }
  }
}

TEST(Voices, ATakenDrawFallsBackToTheFirstFreeVoice) {
  SeatingState seating;
  const Text names[4] = {u"a", u"b", u"c", u"d"};
  for (std::size_t p = 0; p < 4; ++p) {
    seating.profiles[p].accountName = names[p];
    seating.profiles[p].sex = 0;
  }
  // Sex 7 matches neither sex the voices handle.
  seating.profiles[2].sex = 7;  // no sex the voices know: no voice
  // The draw always returns 1.
  AssignVoices(seating, [] { return 1; });
  // Draw 1 picks "20" for the first profile; for the second that is taken and the first free,
  // "10", is used; for the fourth "10" and "20" are taken and "30" is the first free.
  EXPECT_EQ(seating.profiles[0].voice, u"20");
  EXPECT_EQ(seating.profiles[1].voice, u"10");
  EXPECT_EQ(seating.profiles[2].voice, u"");
  EXPECT_EQ(seating.profiles[3].voice, u"30");
  EXPECT_TRUE(seating.voicesAssigned);
}

TEST_F(SeatingTest, SameNameTwiceIsRefusedWithAMessageBox) {
  Sit({.seat = 2, .account = u"bob"});
  // The same account under another mask.
  Sit({.seat = 4, .account = u"bob"});
  ASSERT_FALSE(core.ended()) << core.endReason();
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"出现相同的seatid");
  // Mask 4 is position 2; the second arrival is not placed.
  EXPECT_EQ(form().Nid[2].text, u"");
  EXPECT_EQ(ctx.session.seatedCount, 1);
  // Neither the seated count nor the profile count counts the duplicate.
  EXPECT_EQ(ctx.seating.profileCount, 1);
}

TEST_F(SeatingTest, SeatsThatCannotBeAppliedAreRunTimeErrors) {
  const struct {
    const char* what;
    bool fillFirst;
    std::uint8_t receiver;
    std::uint8_t seat;
  } cases[] = {{"a fifth player at a full table", true, 1, 2},
               {"a seat mask naming two seats", false, 1, 3},
               {"no seat at all", false, 1, 0},
               {"the user's own seat unusable", false, 6, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh client per case, launched without a login answer; the fixture's client is not used.
    FakePlatform p;
    ClientCore client(p);
    p.attach(client);
    const ForeignWindow lobbyWindow = p.addWindow(u"Harrowmere");
    p.commandLineText = kPlayerLine;
    client.onLoad();
    p.runFor(200);
    const auto arrive = [&](std::uint8_t receiver, std::uint8_t seat, const Text& account) {
      Packet info = ServerPacket(20, {{6, receiver}, {226, seat}});
      PutText(info, {168, 16}, account);
      p.serverSends(p.now() + 10, Bytes(info));
      p.runFor(150);
    };
    // The table is filled first with four valid arrivals, then the fifth comes.
    if (c.fillFirst) {
      const Text accounts[4] = {u"alice", u"bob", u"cara", u"dan"};
      for (std::uint8_t i = 0; i < 4; ++i)
        arrive(1, static_cast<std::uint8_t>(1 << i), accounts[i]);
      ASSERT_FALSE(client.ended()) << client.endReason();
    }
    arrive(c.receiver, c.seat, u"eve");
    EXPECT_TRUE(client.ended());
    ASSERT_FALSE(p.windowCommands.empty());
    EXPECT_EQ(p.windowCommands.back().window, lobbyWindow);
    EXPECT_EQ(p.windowCommands.back().command, ForeignWindowCommand::Restore);
    if (c.fillFirst) {
      // The table as it was: nobody overwritten.
      EXPECT_EQ(client.context().rules.g_Players[1].Name, u"bob");
      EXPECT_EQ(client.context().session.seatedCount, 4);
    }
  }
}

TEST_F(SeatingTest, PlayerLeavingEmptiesTheSeatAndSaysWhen) {
  FillTable();
  // The ready countdown is running when the player leaves.
  ctx.session.readyClockRunning = true;
  platform.clockTime = {14, 3, 9};
  ReceiveThroughPump(Left(u"cara"));
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_FALSE(ctx.session.readyClockRunning);
  EXPECT_FALSE(ctx.session.g_bTableCleared);
  EXPECT_EQ(ctx.session.seatedCount, 3);
  // The time follows the name with unpadded fields: {14, 3, 9} gives "14:3:9".
  EXPECT_EQ(form().Sysmsg[0].rows, std::vector<Text>{u"cara退出了游戏 14:3:9"});
  EXPECT_EQ(form().Nid[2].text, u"");
  EXPECT_EQ(form().Cash[2].text, u"");
  EXPECT_EQ(form().Level[2].text, u"");
  EXPECT_EQ(form().Tou[2].pictureId, 0);
  EXPECT_EQ(ctx.rules.g_Players[2].Name, u"");
  EXPECT_EQ(ctx.seating.profiles[2].accountName, u"");
  EXPECT_EQ(ctx.seating.profiles[2].coins, 0);
  // Someone else can sit down there, with the voice the leaver freed.
  Sit({.seat = 4, .account = u"eve"});
  EXPECT_EQ(ctx.session.seatedCount, 4);
  std::set<Text> voices;
  for (const PlayerProfile& profile : ctx.seating.profiles) voices.insert(profile.voice);
  // Four distinct voices, so the newcomer took the one the leaver freed.
  EXPECT_EQ(voices.size(), 4u);

  // A name nobody has leaves the table as it is.
  ReceiveThroughPump(Left(u"zed"));
  EXPECT_EQ(ctx.session.seatedCount, 4);
}

TEST_F(SeatingTest, TheUserNamedAsLeavingEndsTheClient) {
  FillTable();
  // The user's own account.
  ReceiveThroughPump(Left(u"alice"));
  EXPECT_TRUE(core.ended());
}

TEST_F(SeatingTest, SpectatorIsToldAndEndsWhenAPlayerLeaves) {
  FillTable();
  // The user is watching rather than playing.
  ctx.session.g_bSpectator = true;
  ReceiveThroughPump(Left(u"bob"));
  EXPECT_TRUE(core.ended());
  ASSERT_EQ(platform.messageBoxes.size(), 1u);
  EXPECT_EQ(platform.messageBoxes[0].text, u"有用户退出，旁观结束！");
}

TEST_F(SeatingTest, ReadyMarksShowAndTheLastOneClearsTheTable) {
  Sit({.seat = 1, .account = u"alice"});
  Sit({.seat = 2, .account = u"bob"});
  Sit({.seat = 4, .account = u"cara"});
  // A name that is not seated changes nothing.
  ReceiveThroughPump(Ready(u"zed"));
  // No ready mark is shown at any position.
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(form().OK[p].visible);
  ReceiveThroughPump(Ready(u"bob"));
  ReceiveThroughPump(Ready(u"cara"));
  EXPECT_TRUE(form().OK[1].visible);
  EXPECT_TRUE(form().OK[2].visible);
  // The seat at mask 8 is still empty, so the table is not cleared.
  EXPECT_FALSE(ctx.session.g_bTableCleared);
  // The last of the others arrives ready: everyone else is ready, the table is cleared.
  Sit({.seat = 8, .account = u"dan", .ready = true});
  EXPECT_TRUE(form().OK[3].visible);
  EXPECT_TRUE(ctx.session.g_bTableCleared);
  // The fourth player found the table cleared already: no start announcement.
  EXPECT_TRUE(form().Sysmsg[0].rows.empty() ||
              form().Sysmsg[0].rows.back() != u"游戏将在15秒内开始");
}

// At a table of four people the others' ready marks come as PlayerReady between hands; the
// table is cleared for the next hand, but the session goes on: the hands dealt are still
// counted, so the next one is not taken for a first hand (which has no countering).
TEST_F(SeatingTest, TheOthersReadyBetweenHandsKeepsTheHandCount) {
  FillTable();
  ctx.hand.g_iHandCounter = 3;          // three hands dealt this session
  ctx.session.g_bTableCleared = false;  // the third has just been settled
  // The others' marks are hidden, as after a settled hand, so only the three Ready packets can
  // show them.
  for (int p = 1; p <= 3; ++p) form().OK[p].visible = false;
  ReceiveThroughPump(Ready(u"bob"));
  ReceiveThroughPump(Ready(u"cara"));
  ReceiveThroughPump(Ready(u"dan"));
  EXPECT_TRUE(ctx.session.g_bTableCleared);
  // Clearing the table keeps the count of hands dealt.
  EXPECT_EQ(ctx.hand.g_iHandCounter, 3);
  EXPECT_TRUE(ctx.hand.g_bFirstRound) << "the hand's calling state is reset";
  EXPECT_EQ(ctx.rules.g_iKittyPos, 5);
}

}  // namespace
}  // namespace quorral::testing

// The receive and send rings and the 50 ms pump that drains them.
#include "session/transport.h"

#include <gtest/gtest.h>

#include "base/waits.h"
#include "client_fixture.h"
#include "link/send.h"

namespace quorral::testing {
namespace {

// Logs in, then records every packet the dispatcher hands to the handlers of three
// types, with the virtual time.
class PumpTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    ctx.handlers.TableClosed = [this](SessionContext&, const wire::TableClosed& m) {
      dispatched.push_back({platform.now(), m.text});
    };
    ctx.handlers.ChatLine = [this](SessionContext&, const wire::ChatLine& m) {
      dispatched.push_back({platform.now(), m.text});
    };
  }
  static Packet Closed(const char* text) {
    Packet packet = ServerPacket(22);
    for (std::size_t i = 0; text[i] != 0; ++i) packet[16 + i] = static_cast<std::uint8_t>(text[i]);
    return packet;
  }
  struct Dispatched {
    std::int64_t at;
    Text text;
  };
  std::vector<Dispatched> dispatched;
};

TEST_F(PumpTest, PacketInThreeSegmentsIsDispatchedAfterAFullQuietTick) {
  // Ticks fall at 250, 300, 350, ... after the login at 200.
  const auto bytes = Bytes(Closed("bye"));
  platform.serverSends(210, {bytes.begin(), bytes.begin() + 100});
  platform.serverSends(260, {bytes.begin() + 100, bytes.begin() + 200});
  platform.serverSends(270, {bytes.begin() + 200, bytes.end()});
  platform.runUntil(345);
  EXPECT_TRUE(dispatched.empty());
  platform.runUntil(350);  // 300..350 was a full tick without bytes
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].at, 350);
  EXPECT_EQ(dispatched[0].text, u"bye");
}

TEST_F(PumpTest, TwoPacketsInOneBurstGoOutOnConsecutiveTicks) {
  platform.serverSends(210, Concat({Closed("one"), Closed("two")}));
  platform.runUntil(500);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].text, u"one");
  EXPECT_EQ(dispatched[1].text, u"two");
  EXPECT_EQ(dispatched[1].at - dispatched[0].at, 50);
}

TEST_F(PumpTest, SessionTagIsKeptFromEveryPacketButTheReconnectAnswer) {
  struct Case {
    std::uint8_t type;
    std::uint16_t tag;
    std::uint16_t expected;
  } cases[] = {
      {22, 0x0A0B, 0x0A0B},  // a handled type
      {5, 0x0C0D, 0x0C0D},   // an unknown type still carries the tag
      {29, 0x7777, 0x0C0D},  // the reconnect answer does not
  };
  std::int64_t at = 210;
  for (const Case& c : cases) {
    platform.serverSends(at, Bytes(ServerPacket(c.type, {}, c.tag)));
    platform.runUntil(at + 150);
    EXPECT_EQ(ctx.session.SessionTag, c.expected) << "type " << int(c.type);
    at += 200;
  }
  // The tag goes back out with what the client sends.
  SendPacket(ctx, wire::ReadyLeaveOut{1, true}.encode());
  platform.runFor(100);
  const auto sent = SentPackets();
  EXPECT_EQ(sent.back()[260], 0x0D);
  EXPECT_EQ(sent.back()[261], 0x0C);
}

TEST_F(PumpTest, OnePacketGoesOutPerTick) {
  for (int i = 0; i < 3; ++i) SendPacket(ctx, wire::ReadyLeaveOut{1, true}.encode());
  platform.runUntil(240);
  EXPECT_EQ(platform.sent.size(), 1u);  // the login only
  platform.runUntil(250);
  EXPECT_EQ(platform.sent.size(), 2u);
  platform.runUntil(350);
  EXPECT_EQ(platform.sent.size(), 4u);
  EXPECT_EQ(platform.sent[3].at, 350);
}

TEST_F(PumpTest, PacketQueuedWhileClosedIsDroppedNotSentLater) {
  platform.setSocketState(SocketState::Closed);
  ctx.session.g_bLinkWatch = false;  // keep the lost link from tearing the session down
  SendPacket(ctx, wire::ReadyLeaveOut{1, true}.encode());
  platform.runFor(60);
  EXPECT_EQ(platform.sent.size(), 1u);
  EXPECT_EQ(ctx.session.SendRead, ctx.session.SendWrite);
  platform.setSocketState(SocketState::Connected);
  platform.runFor(200);
  EXPECT_EQ(platform.sent.size(), 1u);
}

TEST_F(PumpTest, KeepAliveCarriesTheSeatMask) {
  ctx.rules.g_Players[0].SeatMask = 4;
  ctx.timers.TimerKeepAlive.setEnabled(true);
  platform.runFor(5100);
  const auto sent = SentPackets();
  ASSERT_EQ(sent.size(), 2u);
  Packet expected;
  expected[3] = 24;
  expected[6] = 4;
  EXPECT_EQ(sent[1], expected);
}

TEST_F(PumpTest, ReceiveRingOverflowRestoresTheLobbyAndEnds) {
  // 128 packets fill the ring to its last byte: the byte that would make it look
  // empty again is the overflow.
  std::vector<std::uint8_t> flood(kRingSize, 0x11);
  platform.serverSends(210, flood);
  platform.runUntil(211);
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
}

TEST_F(PumpTest, RingJustBelowOverflowIsDrainedInOrder) {
  std::vector<std::uint8_t> flood;
  for (int i = 0; i < 127; ++i) {
    const auto bytes = Bytes(Closed(i % 2 ? "odd" : "even"));
    flood.insert(flood.end(), bytes.begin(), bytes.end());
  }
  platform.serverSends(210, flood);
  platform.runFor(127 * 50 + 200);
  EXPECT_FALSE(core.ended());
  ASSERT_EQ(dispatched.size(), 127u);
  EXPECT_EQ(dispatched[126].text, u"even");
}

TEST_F(PumpTest, SilenceDuringAHandGivesTheTableUp) {
  ctx.session.g_bHandActive = true;
  platform.serverSends(210, {1, 2, 3});  // some bytes, never a whole packet
  // Quiet ticks count every other tick once data has arrived.
  platform.runFor(5000 * 100 - 200);
  EXPECT_TRUE(ctx.MainForm.Sysmsg[0].rows.empty() ||
              ctx.MainForm.Sysmsg[0].rows.back() != u"已经与服务器断开连接，请重新入座！");
  EXPECT_EQ(lobbyRestores(), 0);
  platform.runFor(400);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ctx.session.g_bHandActive);
  EXPECT_FALSE(core.ended());
  // The tear-down clears the table's system lines: the notice over the lobby says why.
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, u"已经与服务器断开连接，请重新入座！");
}

TEST_F(PumpTest, SilenceWithoutALobbyEndsTheClient) {
  ctx.session.g_bHandActive = true;
  platform.removeWindow(u"Harrowmere");
  platform.serverSends(210, {1});
  platform.runFor(5000 * 100 + 400);
  EXPECT_TRUE(core.ended());
}

TEST_F(PumpTest, DispatchedPacketsKeepTheSilenceWatchQuiet) {
  ctx.session.g_bHandActive = true;
  for (std::int64_t at = 1000; at < 600000; at += 60000)
    platform.serverSends(at, Bytes(Closed("x")));
  platform.runFor(600000);
  EXPECT_EQ(lobbyRestores(), 0);
}

TEST_F(PumpTest, SendRingFullRefusesNewPacketsAndKeepsQueuedOnes) {
  ctx.timers.TimerBong.setEnabled(false);  // nothing drains the ring meanwhile
  for (int i = 0; i < 130; ++i) SendPacket(ctx, wire::ReadyLeaveOut{1, true}.encode());
  EXPECT_EQ(RingFill(ctx.session.SendRead, ctx.session.SendWrite), 127 * 272);
  EXPECT_EQ(ctx.session.droppedSends, 3);
  EXPECT_EQ(ctx.MainForm.Sysmsg[1].rows.size(), 1u);
  ctx.timers.TimerBong.setEnabled(true);
  platform.runFor(128 * 50);
  EXPECT_EQ(SentPackets().size(), 1u + 127u);
}

// Chat text goes out in GBK from offset 16, cut at 100 characters.
class ChatSendTest : public PumpTest {
 protected:
  Packet SendChat(const Text& text) {
    ctx.session.pendingChatText = text;
    SendPacket(ctx, wire::ChatLineOut{1, false, 0}.encode());
    platform.runFor(100);
    return SentPackets().back();
  }
};

TEST_F(ChatSendTest, LongLatinTextIsCutAtOneHundredCharacters) {
  const Packet packet = SendChat(Text(120, u'a'));
  EXPECT_EQ(packet[3], 19);
  for (std::size_t i = 16; i < 116; ++i) ASSERT_EQ(packet[i], 'a') << i;
  for (std::size_t i = 116; i < 260; ++i) ASSERT_EQ(packet[i], 0) << i;
  EXPECT_TRUE(ctx.session.pendingChatText.empty());
}

TEST_F(ChatSendTest, ChineseCharactersTakeTwoBytesEach) {
  Text text;
  for (int i = 0; i < 100; ++i) text += u"中";
  const Packet packet = SendChat(text + u"文");  // the 101st character is cut
  for (std::size_t i = 16; i < 216; i += 2) {
    ASSERT_EQ(packet[i], 0xD6) << i;  // 中 is D6 D0 in GBK
    ASSERT_EQ(packet[i + 1], 0xD0) << i;
  }
  for (std::size_t i = 216; i < 260; ++i) ASSERT_EQ(packet[i], 0) << i;
}

TEST_F(ChatSendTest, MixedTextAndFieldsAreKept) {
  ctx.session.SessionTag = 0x1234;
  ctx.session.pendingChatText = u"hi 你好";
  SendPacket(ctx, wire::ChatLineOut{2, true, 8}.encode());
  platform.runFor(100);
  const Packet packet = SentPackets().back();
  const std::vector<std::uint8_t> text(packet.bytes().begin() + 16, packet.bytes().begin() + 24);
  EXPECT_EQ(text, (std::vector<std::uint8_t>{'h', 'i', ' ', 0xC4, 0xE3, 0xBA, 0xC3, 0}));
  EXPECT_EQ(packet[5], 1);
  EXPECT_EQ(packet[6], 2);
  EXPECT_EQ(packet[11], 8);
  EXPECT_EQ(packet.u16({260, 2}), 0x1234);
}

TEST_F(ChatSendTest, EmptyPendingTextQueuesNothing) {
  ctx.session.pendingChatText.clear();
  SendPacket(ctx, wire::ChatLineOut{1, false, 0}.encode());
  EXPECT_FALSE(ctx.session.g_bSendPending);
  EXPECT_EQ(ctx.session.SendRead, ctx.session.SendWrite);
}

// A handler that waits lets other events through but never the pump itself.
TEST_F(PumpTest, WaitInsideADispatchDoesNotReenterThePump) {
  int ticksDuringWait = 0;
  int keepAlivesDuringWait = 0;
  ctx.handlers.TableClosed = [&](SessionContext& c, const wire::TableClosed&) {
    const int before = platform.timerFires[TimerId::TimerBong];
    const std::size_t sentBefore = platform.sent.size();
    WaitMs(c, 6000);
    ticksDuringWait = platform.timerFires[TimerId::TimerBong] - before;
    keepAlivesDuringWait = static_cast<int>(platform.sent.size() - sentBefore);
  };
  ctx.timers.TimerKeepAlive.setEnabled(true);
  ctx.session.g_bLinkWatch = true;
  platform.serverSends(210, Bytes(Closed("wait")));
  platform.runUntil(300);
  EXPECT_EQ(ticksDuringWait, 0);
  // The keep-alive was queued during the wait and leaves on the pump's next tick.
  EXPECT_EQ(keepAlivesDuringWait, 0);
  EXPECT_TRUE(ctx.session.g_bSendPending);
  EXPECT_TRUE(ctx.timers.TimerBong.enabled());
  platform.runFor(60);
  EXPECT_EQ(SentPackets().back()[3], 24);
}

TEST_F(PumpTest, ServerCloseTearsTheSessionDownWhenNoHandIsActive) {
  platform.serverCloses(300);
  platform.runUntil(400);
  EXPECT_GE(platform.closeCount, 1);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
  EXPECT_FALSE(ctx.session.g_bLinkWatch);
  EXPECT_FALSE(core.ended());
  // The user learns why the table went away; OK takes the user to the lobby again.
  EXPECT_TRUE(ctx.frmOtherExit.visible);
  EXPECT_EQ(ctx.frmOtherExit.Label1.text, u"已经与服务器断开连接，请重新入座！");
  core.onMouse({MouseEvent::Kind::Click, "frmOtherExit", "imgOK", 0, 1, 5, 5});
  EXPECT_FALSE(ctx.frmOtherExit.visible);
  EXPECT_EQ(lobbyRestores(), 2);
  EXPECT_FALSE(core.ended());
}

TEST_F(PumpTest, LostLinkDuringAHandStartsReconnecting) {
  ctx.session.g_bHandActive = true;
  ctx.session.g_bLoggedIn = true;
  platform.serverCloses(300);
  platform.runUntil(400);
  EXPECT_FALSE(ctx.session.g_bLoggedIn);
  EXPECT_FALSE(ctx.session.g_bLinkWatch);
  EXPECT_TRUE(ctx.timers.TimerKeepAlive.enabled());
  EXPECT_EQ(lobbyRestores(), 0);
}

TEST_F(PumpTest, LostLinkWithoutALobbyEndsTheClient) {
  platform.removeWindow(u"Harrowmere");
  platform.serverCloses(300);
  platform.runUntil(400);
  EXPECT_TRUE(core.ended());
}

}  // namespace
}  // namespace quorral::testing

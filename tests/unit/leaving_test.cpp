// The lobby's requests to the table (state, leave when free, leave now, connect again),
// the leave packet that goes straight onto the socket, and the tear-down of a table.
#include "connect/leaving.h"

#include <gtest/gtest.h>

#include "link/send.h"
#include "seated_fixture.h"

namespace quorral::testing {
namespace {

// The four situations each parameter puts the seated client in before the lobby's request arrives.
enum class State { Free, HandRunning, AwaitingLogin, NoLobby };

// The return after the switch covers values outside the four enumerators.
const char* Name(State state) {
  switch (state) {
    case State::Free: return "free";
    case State::HandRunning: return "hand running";
    case State::AwaitingLogin: return "awaiting the login's answer";
    case State::NoLobby: return "no lobby window";
  }
  return "";
}

struct RequestCase {
  State state;
  int request;
  std::vector<int> answers;  // posted to the lobby
  bool leaves;               // the session is torn down and the server told
};

void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << Name(c.state) << ", request " << c.request;
}

// Reading the table: the answer to kAskState depends only on whether a hand runs. Leaving when
// free is refused with 1125 during a hand and 1126 while the login is unanswered. kLeaveNow always
// leaves and answers 1024 when a lobby exists. With no lobby window, nothing is posted at all, yet
// kLeaveNow still leaves. An unknown request (4242) does nothing.
const RequestCase kRequestCases[] = {
    {State::Free, kAskState, {1024}, false},
    {State::HandRunning, kAskState, {1125}, false},
    {State::AwaitingLogin, kAskState, {1024}, false},
    {State::NoLobby, kAskState, {}, false},
    {State::Free, kLeaveWhenFree, {1024}, true},
    {State::HandRunning, kLeaveWhenFree, {1125}, false},
    {State::AwaitingLogin, kLeaveWhenFree, {1126}, false},
    {State::NoLobby, kLeaveWhenFree, {}, false},
    {State::Free, kLeaveNow, {1024}, true},
    {State::HandRunning, kLeaveNow, {1024}, true},
    {State::AwaitingLogin, kLeaveNow, {1024}, true},
    {State::NoLobby, kLeaveNow, {}, true},
    {State::Free, 4242, {}, false},
};

class LobbyRequest : public SeatedTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(LobbyRequest, IsAnsweredAsTheStateAllows) {
  const RequestCase& c = GetParam();
  switch (c.state) {
    case State::Free: break;
    case State::HandRunning: ctx.session.g_bHandActive = true; break;
    case State::AwaitingLogin: ctx.session.g_bAwaitingLogin = true; break;
    case State::NoLobby: platform.removeWindow(u"Harrowmere"); break;
  }
  core.onLobbyMessage(c.request);

  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(PostedSinceSeated(), c.answers);
  EXPECT_EQ(LeavePacketsSent(), c.leaves ? 1 : 0);
  // Leaving closes the socket and clears the four seats the fixture fills.
  EXPECT_EQ(platform.socketState(), c.leaves ? SocketState::Closed : SocketState::Connected);
  EXPECT_EQ(ctx.session.seatedCount, c.leaves ? 0 : 4);
  EXPECT_EQ(ctx.MainForm.minimised, c.leaves);
  EXPECT_EQ(ctx.session.g_bLinkWatch, !c.leaves);
  // The lobby's own request puts nothing back: the lobby is already in front.
  EXPECT_EQ(lobbyRestores(), 0);
  if (c.leaves) {
    EXPECT_FALSE(ctx.session.g_bHandActive);
    EXPECT_FALSE(ctx.session.g_bLoggedIn);
    EXPECT_FALSE(ctx.timers.TimerBong.enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(States, LobbyRequest, ::testing::ValuesIn(kRequestCases));

// The server closes at +10, so the link is gone by +20. Leaving then sends no packet but still
// answers the lobby with 1024.
TEST_F(SeatedTest, LeavingWithTheLinkAlreadyLostSendsNothing) {
  platform.serverCloses(platform.now() + 10);
  platform.runFor(20);
  ASSERT_FALSE(core.ended());
  core.onLobbyMessage(kLeaveNow);
  EXPECT_EQ(LeavePacketsSent(), 0);
  EXPECT_EQ(PostedSinceSeated().back(), 1024);
}

class SendLeaveNowTest : public SeatedTest {
 protected:
  // A leave packet is type 16 with the user's seat in byte 6; every other byte is zero.
  Packet ExpectedLeave() const {
    Packet leave;
    leave.setType(16);
    leave[6] = 1;  // the user's seat
    return leave;  // byte 15 = 0: leaving; no tag
  }
};

TEST_F(SendLeaveNowTest, GoesStraightOutAheadOfTheQueuedPacketsAndWaits) {
  const struct {
    bool reconnected;
    int waitMs;
  } cases[] = {{false, 400}, {true, 800}};
  // Wait times: 400 ms on the first connection, 800 ms after a reconnection. The wait happens
  // inside SendLeaveNow, since platform time moves by exactly that much across the call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reconnected ? "after a reconnection" : "first connection");
    ctx.session.reconnected = c.reconnected;
    ctx.session.g_bLinkWatch = true;
    ctx.session.playClockRunning = true;
    ctx.timers.TimerKeepAlive.setEnabled(true);
    // A packet waits in the send ring; the leave does not queue behind it.
    core.enter([&] { SendPacket(ctx, ServerPacket(24, {{6, 1}})); });
    const int queuedAt = ctx.session.SendWrite;
    const std::size_t sentBefore = platform.sent.size();
    const std::int64_t before = platform.now();

    core.enter([&] { SendLeaveNow(ctx); });

    // The leave goes out at once, at the starting time. It bypasses the send ring: SendWrite keeps
    // the queued packet's position and nothing is marked pending.
    ASSERT_EQ(platform.sent.size(), sentBefore + 1);
    EXPECT_EQ(platform.sent.back().at, before);
    EXPECT_EQ(Packet(platform.sent.back().bytes), ExpectedLeave());
    EXPECT_EQ(ctx.session.SendWrite, queuedAt);
    EXPECT_FALSE(ctx.session.g_bSendPending);
    EXPECT_EQ(platform.now() - before, c.waitMs);
    EXPECT_FALSE(ctx.session.g_bLinkWatch);
    EXPECT_FALSE(ctx.session.playClockRunning);
    EXPECT_FALSE(ctx.timers.TimerBong.enabled());
    EXPECT_FALSE(ctx.timers.TimerKeepAlive.enabled());
  }
}

// The second call closes once more, so the close count rises by one, yet the client does not end.
// The table keeps the same reset state: ready button pressed showing the start picture, exit
// dialogs hidden, names and seat masks cleared.
TEST_F(SeatedTest, TearDownTwiceInARowIsHarmless) {
  ctx.session.g_bHandActive = true;
  core.enter([&] { TearDownSession(ctx); });
  const int closes = platform.closeCount;
  core.enter([&] { TearDownSession(ctx); });
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(platform.closeCount, closes + 1);
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
  EXPECT_EQ(ctx.session.seatedCount, 0);
  EXPECT_TRUE(ctx.table.g_bButtonPressed[2]);
  EXPECT_TRUE(ctx.table.readyShowsStart);
  EXPECT_EQ(ctx.MainForm.AnNiu[2].pictureId, ctx.media.pictures.buttons[4]);
  EXPECT_FALSE(ctx.frmOtherExit.visible);
  EXPECT_FALSE(ctx.frmExit.visible);
  for (int p = 0; p < 4; ++p) {
    EXPECT_TRUE(ctx.MainForm.Nid[p].text.empty());
    EXPECT_EQ(ctx.rules.g_Players[static_cast<std::size_t>(p)].SeatMask, 0);
  }
}

// A burst of requests: the second leave arrives while the first waits for its packet to
// go out; it is held until that leave is done, and the connect request after both then
// finds a client that has left.
TEST_F(SeatedTest, RequestsInABurstAreHandledOneAfterAnother) {
  // The first leave starts at +10 and waits 400 ms, until about +410. The second leave at +100
  // arrives inside that wait and sends no packet of its own. The ask at +110 and the connect at
  // +120 follow in order. The first three answers are all 1024, and exactly one new connect is
  // made.
  const std::int64_t t = platform.now();
  platform.at(t + 10, [&] { core.onLobbyMessage(kLeaveNow); });
  platform.at(t + 100, [&] { core.onLobbyMessage(kLeaveNow); });
  platform.at(t + 110, [&] { core.onLobbyMessage(kAskState); });
  platform.at(t + 120, [&] { core.onLobbyMessage(kConnectAgain); });
  const int connects = platform.connectCount;
  platform.runFor(1000);

  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(LeavePacketsSent(), 1);
  const std::vector<int> answers = PostedSinceSeated();
  ASSERT_GE(answers.size(), 3u);
  EXPECT_EQ(std::vector<int>(answers.begin(), answers.begin() + 3),
            (std::vector<int>{1024, 1024, 1024}));
  EXPECT_EQ(platform.connectCount, connects + 1);
}

// After leaving, connect-again reconnects to the same server, arms the link timer, releases the
// ready button and hides the clock. At the fourth tick (200 ms) it resends the stored type-18
// login.
TEST_F(SeatedTest, ConnectAgainAfterLeavingLogsInAnew) {
  core.onLobbyMessage(kLeaveNow);
  ctx.MainForm.Time_Img.visible = ctx.MainForm.Number.visible = true;
  const int connects = platform.connectCount;
  const std::size_t sent = platform.sent.size();
  core.onLobbyMessage(kConnectAgain);

  EXPECT_EQ(platform.connectCount, connects + 1);
  EXPECT_EQ(platform.connectHost, "127.0.0.1");
  EXPECT_EQ(platform.connectPort, 24680);
  EXPECT_TRUE(ctx.session.g_bConnecting);
  EXPECT_TRUE(ctx.timers.TimerBong.enabled());
  EXPECT_FALSE(ctx.table.g_bButtonPressed[2]);
  EXPECT_EQ(ctx.MainForm.AnNiu[2].pictureId, ctx.media.pictures.buttons[4]);
  EXPECT_FALSE(ctx.MainForm.Time_Img.visible);
  EXPECT_FALSE(ctx.MainForm.Number.visible);

  platform.runFor(200);
  ASSERT_EQ(platform.sent.size(), sent + 1);
  EXPECT_EQ(Packet(platform.sent.back().bytes), ctx.session.LoginPacket);
  EXPECT_EQ(ctx.session.LoginPacket.type(), 18);
  EXPECT_TRUE(ctx.session.g_bAwaitingLogin);
  EXPECT_TRUE(ctx.session.g_bLinkWatch);
  // Sitting down again: the server answers and seats the user as before.
  platform.serverSends(platform.now() + 10, Bytes(ServerPacket(18, {{15, 1}})));
  // The seat info is type 20 with byte 6 set and the user's GBK name in bytes 168–183; the user is
  // then seated in seat 1.
  Packet info = ServerPacket(20, {{6, 1}, {226, 1}});
  info.setBytes({168, 16}, gbk::encode(u"alice"));
  platform.serverSends(platform.now() + 70, Bytes(info));
  platform.runFor(300);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.session.g_bLoggedIn);
  EXPECT_EQ(ctx.rules.g_Players[0].SeatMask, 1);
  EXPECT_EQ(ctx.session.seatedCount, 1);
}

// A request to connect again while the client still sits at a table changes nothing: no connect,
// and the socket and seats stay.
TEST_F(SeatedTest, ConnectAgainAtATableIsIgnored) {
  const int connects = platform.connectCount;
  core.onLobbyMessage(kConnectAgain);
  EXPECT_EQ(platform.connectCount, connects);
  EXPECT_EQ(platform.socketState(), SocketState::Connected);
  EXPECT_EQ(ctx.session.seatedCount, 4);
}

// Leaving through the exit dialog during a hand restores the lobby once, unlike the lobby's own
// requests, which restore nothing.
TEST_F(SeatedTest, ExitDialogLeavesThroughTheLeavePacketAndTheTearDown) {
  ctx.session.g_bHandActive = true;
  core.onMouse({MouseEvent::Kind::Click, "frmExit", "pbCloseMe", 0, 1, 5, 5});
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(LeavePacketsSent(), 1);
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
  EXPECT_EQ(lobbyRestores(), 1);
  EXPECT_TRUE(ctx.MainForm.minimised);
}

}  // namespace
}  // namespace quorral::testing

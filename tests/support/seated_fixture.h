#pragma once
// A logged-in client at seat 0 of a full table: alice (the user), Bob at the left, Cara
// across and Dan at the right, each shown with a display name of their own.
#include <vector>

#include "base/gbk.h"
#include "client_fixture.h"
#include "session/dispatcher.h"

namespace quorral::testing {

class SeatedTest : public ClientTest {
 protected:
  void SetUp() override {
    LaunchAndLogIn();
    platform.serverSends(platform.now() + 10, Bytes(ServerPacket(18, {{15, 1}})));
    const Text accounts[4] = {u"alice", u"bob", u"cara", u"dan"};
    const Text names[4] = {u"Alice", u"Bob", u"Cara", u"Dan"};
    for (std::uint8_t i = 0; i < 4; ++i) {
      Packet info = ServerPacket(20, {{6, 1}, {226, static_cast<std::uint8_t>(1 << i)}});
      info.setBytes({16, 32}, gbk::encode(names[i]));
      info.setBytes({168, 16}, gbk::encode(accounts[i]));
      platform.serverSends(platform.now() + 20 + 60 * i, Bytes(info));
    }
    platform.runFor(600);
    ASSERT_FALSE(core.ended()) << core.endReason();
    ASSERT_EQ(ctx.session.seatedCount, 4);
    ASSERT_TRUE(ctx.session.g_bLoggedIn);
    ASSERT_EQ(platform.socketState(), SocketState::Connected);
    sentBefore_ = platform.sent.size();
    postedBefore_ = platform.posted.size();
  }

  // Dispatches a packet at once, as one entry into the client.
  void Receive(const Packet& packet) {
    core.enter([&] { DispatchPacket(ctx, packet); });
  }

  // What the client wrote to the socket and posted to the lobby since the table was full.
  std::vector<Packet> SentSinceSeated() const {
    const std::vector<Packet> all = SentPackets();
    return {all.begin() + static_cast<std::ptrdiff_t>(sentBefore_), all.end()};
  }
  std::vector<int> PostedSinceSeated() const {
    const std::vector<int> all = platform.postedMessages();
    return {all.begin() + static_cast<std::ptrdiff_t>(postedBefore_), all.end()};
  }
  int LeavePacketsSent() const {
    int count = 0;
    for (const Packet& p : SentSinceSeated())
      if (p.type() == 16 && p[15] == 0) ++count;
    return count;
  }
  Text SystemLine(int list) const {
    const auto& rows = ctx.MainForm.Sysmsg[list].rows;
    return rows.empty() ? Text() : rows.back();
  }

  std::size_t sentBefore_ = 0;
  std::size_t postedBefore_ = 0;
};

}  // namespace quorral::testing

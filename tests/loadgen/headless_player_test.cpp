// The load run's headless players, four at a table of the reference server's session
// layer on one virtual clock: they must play whole hands themselves, quickly, with every
// move taken by the server's judge, and a play the server refuses must be counted and must
// not split the seat's cards between player and server.
#include "headless_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "link/messages.h"
#include "link/packet.h"
#include "paced_server.h"

namespace quorral::load {
namespace {

constexpr int kStepMs = 10;
constexpr int kThinkMs = 300;

struct Seated {
  explicit Seated(std::uint64_t seed) : player(seed) {}
  HeadlessPlayer player;
  std::uint32_t connection = 0;
  std::vector<std::uint8_t> pending;
  std::vector<std::pair<std::int64_t, Move>> owed;  // due time, move
  bool hungUp = false;
};

class HeadlessPlayersAtATable : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> options) {
    server_ = std::make_unique<pacing::PacedServer>(options);
    for (int i = 0; i < 4; ++i) {
      auto& seat = seats_.emplace_back(std::make_unique<Seated>(playerSeed_ + i));
      seat->connection = server_->open();
      const std::string name = "load" + std::to_string(i);
      Send(*seat, wire::encodeLogin({name.begin(), name.end()}, {'x'}));
    }
  }

  void Send(Seated& seat, const Packet& packet) {
    Deliver(server_->receive(seat.connection, packet.bytes()));
  }

  void Deliver(const pacing::ServerOutput& output) {
    for (const auto& send : output.sends) {
      Seated& seat = SeatOf(send.connection);
      seat.pending.insert(seat.pending.end(), send.bytes.begin(), send.bytes.end());
      std::vector<Move> owed;
      std::size_t at = 0;
      for (; seat.pending.size() - at >= kPacketSize; at += kPacketSize)
        seat.player.receive(Packet({seat.pending.data() + at, kPacketSize}), owed);
      seat.pending.erase(seat.pending.begin(), seat.pending.begin() + static_cast<long>(at));
      for (const Move move : owed) seat.owed.push_back({now_ + kThinkMs, move});
    }
    for (const std::uint32_t connection : output.hangUps) SeatOf(connection).hungUp = true;
  }

  Seated& SeatOf(std::uint32_t connection) {
    for (auto& seat : seats_)
      if (seat->connection == connection) return *seat;
    throw std::logic_error("no such connection");
  }

  void Step() {
    now_ += kStepMs;
    Deliver(server_->advance(now_));
    for (auto& seat : seats_) {
      std::vector<Move> due;
      std::erase_if(seat->owed, [&](const auto& owed) {
        if (owed.first > now_) return false;
        due.push_back(owed.second);
        return true;
      });
      for (const Move move : due)
        if (std::optional<Packet> packet = seat->player.make(move)) {
          packet->setU16(kSessionTag, seat->player.sessionTag());
          Send(*seat, *packet);
        }
    }
    CheckHandsAgree();
  }

  // While the tricks go on, a seat with no play waiting for its echo holds exactly the
  // cards the server says it holds.
  void CheckHandsAgree() {
    for (auto& seat : seats_) {
      const HeadlessPlayer& p = seat->player;
      if (!p.playing() || !p.handUnderWay() || p.playWaiting()) continue;
      const int seatIndex = p.seat() == 8 ? 3 : p.seat() / 2;
      std::vector<int> held = server_->heldCardIds(seatIndex);
      std::ranges::sort(held);
      ASSERT_EQ(p.heldCardIds(), held) << "seat " << seatIndex << " at " << now_ << " ms";
    }
  }

  void PlayHands(int hands, std::int64_t limitMs) {
    while (server_->handsSettled() < hands && now_ < limitMs) {
      Step();
      if (HasFatalFailure()) return;
    }
  }

  PlayerCounts Total() const {
    PlayerCounts total;
    for (const auto& seat : seats_) {
      const PlayerCounts& n = seat->player.counts();
      total.settled += n.settled;
      total.plays += n.plays;
      total.refusedPlays += n.refusedPlays;
      total.clockPlays += n.clockPlays;
      total.unplayable += n.unplayable;
      total.badPackets += n.badPackets;
    }
    return total;
  }

  int LogLinesWith(const std::string& text) const {
    return static_cast<int>(std::ranges::count_if(
        server_->log(), [&](const std::string& line) { return line.find(text) != line.npos; }));
  }

  std::unique_ptr<pacing::PacedServer> server_;
  std::vector<std::unique_ptr<Seated>> seats_;
  std::int64_t now_ = 0;
  std::uint64_t playerSeed_ = 0;
};

class WholeHands : public HeadlessPlayersAtATable, public ::testing::WithParamInterface<int> {};

// Six hands in a row, with the calling, counters, kitty-trump hands and a game's dealer
// changes the seeds bring: each within a minute of table time, which leaves no room for
// the server's clocks to move for a player (48 plays at 14 s would take over eleven).
TEST_P(WholeHands, SettleQuicklyWithEveryMoveTaken) {
  playerSeed_ = 10 * static_cast<std::uint64_t>(GetParam());
  Start({"--people", "4", "--seed", std::to_string(GetParam()), "--computer-chat", "off"});
  constexpr int kHands = 6;
  PlayHands(kHands, kHands * 60'000);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(server_->handsSettled(), kHands) << "after " << now_ << " ms";
  const PlayerCounts total = Total();
  EXPECT_GE(total.settled, 4 * kHands);
  // A trick is one play of each seat: twelve a player and hand, every one its own.
  EXPECT_GE(total.plays, 4 * 12 * kHands);
  EXPECT_EQ(total.refusedPlays, 0);
  EXPECT_EQ(total.clockPlays, 0);
  EXPECT_EQ(total.unplayable, 0);
  EXPECT_EQ(total.badPackets, 0);
  EXPECT_EQ(LogLinesWith("refused"), 0);
  EXPECT_EQ(LogLinesWith("instead"), 0);
  for (const auto& seat : seats_) EXPECT_FALSE(seat->hungUp);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeHands, ::testing::Values(1, 2, 3, 4));

TEST_F(HeadlessPlayersAtATable, CountARefusedPlayAndTakeTheServersCardsInstead) {
  Start({"--people", "4", "--seed", "7", "--computer-chat", "off", "--refuse-play", "5"});
  PlayHands(1, 60'000);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(server_->handsSettled(), 1);
  EXPECT_EQ(LogLinesWith("instead"), 1);
  EXPECT_EQ(Total().refusedPlays, 1);
  EXPECT_EQ(Total().badPackets, 0);
}

}  // namespace
}  // namespace quorral::load

#pragma once
// A table of two people and two computer players driven through the SessionHost on a
// virtual clock, with the calls and the deal fixed: the fixture of the tests of people
// leaving, losing the link and coming back.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/deal_file.h"
#include "session/session_host.h"
#include "wire/messages.h"

namespace quorral::server::session::testing_support {

using wire::Packet;

// Seat 0 holds the 2 of hearts (it can call) and both jokers; nobody else
// calls with the computer players' calls off. The kitty's fourth card, the
// 7 of clubs (id 18), draws seat 2 when nobody calls in a first hand.
inline constexpr std::string_view kDeal = R"(
seat0: 2h SJ BJ 3s 4s 5s 6s 7s 8s 9s 10s Js
seat1: 2d 3d 4d 5d 6d 7d 8d 9d 10d Jd Qd Kd
seat2: 2c 3c 4c 5c 6c 8c 9c 10c Jc Qc Kc Ac
seat3: 2s Qs Ks As 3h 4h 5h 6h 7h 8h 9h 10h
kitty: Ad Jh Qh 7c Kh Ah
)";

inline const std::string kSecret = "pw-1234";

// A client as the test plays it: what it was sent, in bursts, and how its
// connection ended.
struct Peer {
  std::vector<Packet> got;
  // When each burst arrived and how many packets it held.
  std::vector<std::pair<std::int64_t, std::size_t>> bursts;
  bool closed = false;
  bool reset = false;
  std::int64_t endedAt = -1;
};

class LeavingTest : public testing::Test {
 protected:
  void start(ServerOptions options) {
    options.computerCalls = computer::CallStyle::Never;
    options.computerChat = false;
    options.deck = std::get<game::Deck>(game::parseDealText(kDeal));
    host_.emplace(options, [this](std::string_view line) {
      log_.emplace_back(std::to_string(now_) + " " + std::string(line));
    });
  }

  ServerOptions options(int people, std::int64_t computerDelayMs = 100) {
    ServerOptions each;
    each.people = people;
    each.computerDelayMs = computerDelayMs;
    return each;
  }

  ConnectionId logIn(const std::string& user) {
    const ConnectionId id = host_->open("peer");
    receive(id, wire::encodeLogin({user, kSecret}));
    return id;
  }

  void receive(ConnectionId id, const Packet& packet) {
    const auto& bytes = packet.bytes();
    deliver(host_->receive(id, std::span(bytes.data(), bytes.size())));
  }

  // A packet from a client: its type and fields as offset/value.
  void send(ConnectionId id, std::initializer_list<std::pair<std::size_t, std::uint8_t>> fields) {
    Packet packet;
    for (const auto& [offset, value] : fields) packet.setU8(offset, value);
    receive(id, packet);
  }

  void ready(ConnectionId id, std::uint8_t mask) { send(id, {{3, 16}, {6, mask}, {15, 1}}); }
  void dealShown(ConnectionId id, std::uint8_t mask) { send(id, {{3, 2}, {6, mask}, {8, 3}}); }

  Packet reconnectRequest(std::uint16_t tag, const std::string& user = "alice",
                          const std::string& secret = kSecret) {
    Packet packet = wire::encodeLogin({user, secret});
    packet.setType(28);
    packet.setSessionTag(tag);
    return packet;
  }

  void deliver(const Outcome& outcome) {
    std::map<ConnectionId, std::size_t> counts;
    for (const Send& each : outcome.sends) {
      peers_[each.to].got.push_back(each.packet);
      ++counts[each.to];
    }
    for (const auto& [id, count] : counts) peers_[id].bursts.emplace_back(now_, count);
    for (const ConnectionId id : outcome.closes) {
      peers_[id].closed = true;
      peers_[id].endedAt = now_;
    }
    for (const ConnectionId id : outcome.resets) {
      peers_[id].reset = true;
      peers_[id].endedAt = now_;
    }
  }

  void run(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    for (now_ += 50; now_ <= end; now_ += 50) deliver(host_->advance(now_));
    now_ = end;
  }

  // Runs until `done` holds, at most limitMs; whether it did.
  template <class Done>
  bool runUntil(Done done, std::int64_t limitMs) {
    for (std::int64_t waited = 0; waited < limitMs; waited += 50) {
      if (done()) return true;
      run(50);
    }
    return done();
  }

  std::vector<Packet> ofType(ConnectionId id, std::uint8_t type) const {
    std::vector<Packet> found;
    if (const auto peer = peers_.find(id); peer != peers_.end())
      for (const Packet& packet : peer->second.got)
        if (packet.type() == type) found.push_back(packet);
    return found;
  }

  // How many cards the plays a client was shown put on the table.
  std::size_t cardsPlayed(ConnectionId id) const {
    std::size_t cards = 0;
    for (const Packet& play : plays(id)) cards += play.u8(15) == 2 ? play.u8(144) : play.u8(17);
    return cards;
  }

  // The plays a client was shown: PlayTurns that carry cards.
  std::vector<Packet> plays(ConnectionId id) const {
    std::vector<Packet> found;
    for (const Packet& packet : ofType(id, 6))
      if (packet.u8(17) != 0) found.push_back(packet);
    return found;
  }

  std::size_t logCount(std::string_view part) const {
    return static_cast<std::size_t>(std::count_if(
        log_.begin(), log_.end(),
        [&](const std::string& line) { return line.find(part) != std::string::npos; }));
  }
  bool logHas(std::string_view part) const { return logCount(part) > 0; }

  static std::multiset<int> cardIds(const Packet& deal) {
    std::multiset<int> ids;
    for (int i = 0; i < deal.u8(8); ++i)
      ids.insert(deal.u8(16 + 4 * static_cast<std::size_t>(i) + 3));
    return ids;
  }

  // A little-endian number of the packet, as PlayerInfo and HandResult carry coins.
  static std::int64_t number(const Packet& packet, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | packet.u8(offset + i);
    return static_cast<std::int64_t>(value);
  }
  static std::int64_t coinsOf(const Packet& playerInfo) { return number(playerInfo, 96, 8); }

  // A seat's coins after the hand of this HandResult, from what it had before.
  static std::int64_t coinsAfter(const Packet& result, int seat, std::int64_t before) {
    const std::size_t block = 36 + 30 * static_cast<std::size_t>(seat);
    const std::int64_t change = number(result, block + 18, 8);
    return result.u8(block + 16) == 1 ? before + change : before - change;
  }

  void leave(ConnectionId id, std::uint8_t mask) { send(id, {{3, 16}, {6, mask}, {15, 0}}); }

  // The packet without its session tag, to compare what two connections got.
  static Packet untagged(Packet packet) {
    packet.setSessionTag(0);
    return packet;
  }

  // Two people (alice at seat 0, bob at seat 1) in a first hand played in
  // kitty-trump mode, seat 2 leading: both showed the deal and let the
  // answer clock run out.
  void startTwoPeopleInPlay(std::int64_t computerDelayMs = 100, int graceS = 90) {
    ServerOptions two = options(2, computerDelayMs);
    two.reconnectGraceS = graceS;
    start(two);
    alice_ = logIn("alice");
    bob_ = logIn("bob");
    ready(alice_, 1);
    ready(bob_, 2);
    run(500);
    dealShown(alice_, 1);
    dealShown(bob_, 2);
    ASSERT_TRUE(runUntil([&] { return !ofType(bob_, 6).empty(); }, 20'000));
  }

  std::optional<SessionHost> host_;
  std::map<ConnectionId, Peer> peers_;
  std::int64_t now_ = 0;
  std::vector<std::string> log_;
  ConnectionId alice_ = 0;
  ConnectionId bob_ = 0;
};

}  // namespace quorral::server::session::testing_support

/*
 * Builds the server packets of a hand (the deal, trump calls, kitty, countering turn and play
 * turn) by writing each field at a fixed byte of a ServerPacket of the given type. It also
 * provides HandTest, which logs in at seat 0, names the four players and feeds packets to the
 * client core one entry at a time. SentTrumpCalls remembers how many sent packets it has already
 * looked at, so each call returns only the TrumpCall packets that are new since the one before.
 * DealAndShow delivers a deal and then lets the platform run until the deal has played out.
 */
#include "hand_fixture.h"

#include "session/dispatcher.h"

namespace quorral::testing {

Packet DealPacket(const DealFields& deal) {
  Packet packet = ServerPacket(1, {{6, kUser},
                                   {8, static_cast<std::uint8_t>(deal.cards.size())},
                                   {10, deal.ownLevel},
                                   {11, deal.otherLevel},
                                   {12, deal.rank},
                                   {13, deal.dealer}});
  // Each card goes in as a 32-bit value from byte 16, four bytes apart, so the third card fills
  // bytes 24 to 27.
  for (std::size_t i = 0; i < deal.cards.size(); ++i)
    packet.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(deal.cards[i]));
  return packet;
}

Packet TrumpCallPacket(const TrumpCallFields& call) {
  return ServerPacket(2, {{6, call.player},
                          {8, call.subKind},
                          {10, call.cardBackForCaller},
                          {13, call.dealer},
                          {14, call.shownBy},
                          {15, call.counters}});
}

Packet KittyPacket(std::uint8_t taker, const std::vector<CardValue>& cards) {
  Packet packet = ServerPacket(3, {{6, taker}, {8, static_cast<std::uint8_t>(cards.size())}});
  for (std::size_t i = 0; i < cards.size(); ++i)
    packet.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(cards[i]));
  return packet;
}

Packet CounterTurnPacket(std::uint8_t burier) {
  return ServerPacket(4, {{6, burier}});
}

Packet TurnPacket(const TurnFields& f) {
  Packet packet = ServerPacket(6, {{6, f.player},
                                   {8, f.next},
                                   {10, f.points},
                                   {15, f.status},
                                   {17, Byte(f.cards.size())},
                                   {18, Byte(f.units ? 3 : 1)},
                                   {19, f.suit}});
  // Cards start at byte 22, each as rank then suit. With units each card is wrapped as 1, rank,
  // suit, 0, so three cards take 12 bytes instead of 6, and byte 18 says 3 instead of 1.
  std::size_t at = 22;
  for (const CardValue card : f.cards) {
    if (f.units) packet[at++] = 1;
    packet[at++] = Byte(CardRank(card));
    packet[at++] = Byte(CardSuit(card));
    if (f.units) packet[at++] = 0;
  }
  // Status 2 is the failed throw. The forced cards go as rank and suit pairs from byte 148, and
  // the returned cards follow them.
  if (f.status == 2) {
    packet[144] = Byte(f.forced.size());
    packet[145] = 1;
    packet[146] = f.suit;
    for (std::size_t k = 0; k < f.forced.size(); ++k) {
      packet[148 + 2 * k] = Byte(CardRank(f.forced[k]));
      packet[149 + 2 * k] = Byte(CardSuit(f.forced[k]));
    }
    // With two forced cards in bytes 148 to 151, the first returned card starts at 153 and the
    // second at 157.
    const std::size_t from = 149 + 2 * f.forced.size();
    for (std::size_t k = 0; k < f.returned.size(); ++k) {
      // A card value, most significant byte first: id, the server's byte, rank, suit.
      const CardValue card = f.returned[k];
      // Byte from + 4k + 1, the server's byte, is left as the packet already had it.
      packet[from + 4 * k] = Byte(CardId(card));
      packet[from + 4 * k + 2] = Byte(CardRank(card));
      packet[from + 4 * k + 3] = Byte(CardSuit(card));
    }
  }
  if (f.finalTrump) {
    packet[253] = 1;
    packet[254] = f.shownSuit;
    packet[255] = f.trumpSuit;
  }
  return packet;
}

// No rank here is 7, so no card matches the default DealFields rank of 7. The ids run from 1 to 12
// in list order.
std::vector<CardValue> PlainHand() {
  return {MakeCard(8, 14, 1), MakeCard(2, 9, 2),  MakeCard(4, 3, 3),   MakeCard(1, 13, 4),
          MakeCard(4, 12, 5), MakeCard(2, 5, 6),  MakeCard(8, 10, 7),  MakeCard(1, 3, 8),
          MakeCard(4, 2, 9),  MakeCard(8, 4, 10), MakeCard(2, 11, 11), MakeCard(1, 6, 12)};
}

void HandTest::SetUp() {
  LaunchAndLogIn();
  // The login flag is set directly rather than waiting for the client to reach it.
  ctx.session.g_bLoggedIn = true;
  const Text names[] = {u"alice", u"bob", u"carol", u"dave"};
  for (std::size_t p = 0; p < 4; ++p) ctx.rules.g_Players[p].Name = names[p];
  ctx.rules.g_Players[0].SeatMask = kUser;
}

void HandTest::Receive(const Packet& packet) {
  // Going through core.enter makes the dispatch one client entry, so a failure inside it ends the
  // core there.
  core.enter([&] { DispatchPacket(ctx, packet); });
}

std::vector<Packet> HandTest::SentTrumpCalls() {
  // The pump sends one queued packet at a time, so it runs for 300 ms before the sent list is
  // read.
  platform.runFor(300);
  const std::vector<Packet> all = SentPackets();
  std::vector<Packet> calls;
  // Scanning starts at seenPackets_, which begins at 1 to skip the login.
  for (std::size_t i = seenPackets_; i < all.size(); ++i)
    if (all[i].type() == 2) calls.push_back(all[i]);
  seenPackets_ = all.size();
  return calls;
}

void HandTest::DealAndShow(const DealFields& deal) {
  Receive(DealPacket(deal));
  // ASSERT_FALSE in a void helper returns only from this function, so the calling test keeps
  // running unless it checks for a fatal failure itself.
  platform.runFor(3200);
  ASSERT_FALSE(core.ended()) << core.endReason();
}

}  // namespace quorral::testing

#pragma once
// A logged-in client at seat 0 with three named players around it, and builders for the
// messages of a hand: the deal, the trump calls, the kitty and the countering turn.
#include <vector>

#include "client_fixture.h"
#include "rules/card.h"

namespace quorral::testing {

// Seat masks of the four seats; the user sits at seat 0, so seat 1 is shown at the left,
// seat 2 across and seat 3 at the right.
inline constexpr std::uint8_t kUser = 1, kLeft = 2, kTop = 4, kRight = 8;

struct DealFields {
  std::vector<CardValue> cards;
  std::uint8_t rank = 7;
  std::uint8_t dealer = 0;
  std::uint8_t ownLevel = 7;
  std::uint8_t otherLevel = 4;
};
Packet DealPacket(const DealFields& deal);

struct TrumpCallFields {
  std::uint8_t subKind = 1;
  std::uint8_t player = 0;
  std::uint8_t dealer = 0;
  std::uint8_t shownBy = 0;
  std::uint8_t counters = 0;
  std::uint8_t cardBackForCaller = 0;  // byte 10
};
Packet TrumpCallPacket(const TrumpCallFields& call);

// The kitty as its taker receives it (the others' copy carries no cards).
Packet KittyPacket(std::uint8_t taker, const std::vector<CardValue>& cards = {});
Packet CounterTurnPacket(std::uint8_t burier);

// A PlayTurn as the server sends it after every play: who played, who is next, the cards,
// and the failed-throw and final-trump fields.
inline std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value);
}

struct TurnFields {
  std::uint8_t player = 0;
  std::uint8_t next = 0;
  std::uint8_t status = 0;         // 1 a new trick next, 2 a failed throw, 10 and up no buttons
  std::uint8_t points = 0;         // byte 10
  std::vector<CardValue> cards{};  // as (rank, suit) pairs, or as single units for a throw
  bool units = false;
  std::uint8_t suit = 0;
  std::vector<CardValue> forced{};    // a failed throw: the cards played instead
  std::vector<CardValue> returned{};  // and the ones handed back
  bool finalTrump = false;
  std::uint8_t shownSuit = 0;  // byte 254
  std::uint8_t trumpSuit = 0;  // byte 255
};
Packet TurnPacket(const TurnFields& f);

// Twelve cards without a seven, in no order.
std::vector<CardValue> PlainHand();

class HandTest : public ClientTest {
 protected:
  void SetUp() override;
  // Dispatches a packet at once, as one entry into the client (its failures end it there).
  void Receive(const Packet& packet);
  // Runs the pump long enough to put every queued packet on the wire, and returns the
  // TrumpCall packets the client sent since the last call.
  std::vector<Packet> SentTrumpCalls();
  // A full deal of the cards to the user, played through to the end of its animation.
  void DealAndShow(const DealFields& deal);

 private:
  std::size_t seenPackets_ = 1;  // the login
};

}  // namespace quorral::testing

/*
 * Drives the client through a scripted hand by building server packets, dispatching them to its
 * handlers and checking the state they leave. DealAndBury seats the players, deals twelve cards
 * and waits for the deal animation to finish. It then sends the kitty and buries those same six
 * cards through the hand's buttons. PlaySampleRecordedHand next sends the trump and the lead, then
 * a fixed series of plays that includes a failed throw, and finally clicks the record toggle with
 * mouse events. Each step throws runtime_error when an expected state is not reached.
 */
#include "card_record.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/input.h"
#include "link/messages.h"
#include "link/packet.h"
#include "rules/card.h"
#include "sample_entries.h"
#include "session/dispatcher.h"
#include "table/hand_display.h"
#include "table/hand_selection.h"
#include "table/kitty_buttons.h"

namespace quorral {

namespace {

// Seat masks: the user sits at seat 1, so seat 2 is shown at the left.
constexpr std::uint8_t kUser = 1, kLeft = 2, kTop = 4, kRight = 8;
// Each suit is a single bit.
constexpr int kDiamonds = 1, kClubs = 2, kHearts = 4, kSpades = 8;
// Sent as the rank being played, in bytes 10 and 12 of the deal packet.
constexpr int kRankPlayed = 7;
constexpr int kDealLimitMs = 10000;

CardValue C(int suit, int rank) {
  // Ids as the server numbers the pack: suit by suit from diamonds, ranks 2..A.
  if (rank >= kSmallJoker) return MakeCard(0, rank, rank == kSmallJoker ? 52 : 53);
  // Ranks 2 to 14 give offsets 0 to 12 within the suit's block of 13 ids; the two jokers take 52
  // and 53.
  return MakeCard(suit, rank, SeatIndex(suit) * 13 + rank - 2);
}

// Twelve cards: the count the deal wait and the check after burying both expect.
const std::array<CardValue, 12> kHand = {C(kSpades, 3),    C(kHearts, 5),   C(kHearts, 3),
                                         C(kClubs, 5),     C(kSpades, 12),  C(kSpades, 8),
                                         C(kHearts, 12),   C(kHearts, 9),   C(kClubs, 11),
                                         C(kDiamonds, 14), C(kDiamonds, 9), C(kDiamonds, 4)};
// Taken up and buried again as they came.
const std::array<CardValue, 6> kKitty = {C(kSpades, 9), C(kSpades, 4),    C(kClubs, 8),
                                         C(kClubs, 6),  C(kDiamonds, 11), C(kDiamonds, 6)};

// A play as (rank, suit) pairs; `last` marks the trick's fourth play, after which a new
// trick opens.
Packet PlayPacket(const Context& ctx, std::uint8_t player, std::uint8_t next,
                  std::initializer_list<CardValue> cards, bool last = false) {
  // Offsets 6 and 8 carry the seat masks of the player and of the next player, 15 the end-of-trick
  // flag, 17 the card count and 19 the suit of the first card.
  Packet packet = ServerPacket(ctx, wire::Received::PlayTurn,
                               {{6, player},
                                {8, next},
                                {15, Byte(last ? 1 : 0)},
                                {17, Byte(cards.size())},
                                {18, 1},
                                {19, Byte(CardSuit(*cards.begin()))}});
  // The cards follow from byte 22, two bytes each, rank then suit: a pair fills bytes 22 to 25.
  std::size_t at = 22;
  for (const CardValue card : cards) {
    packet[at++] = Byte(CardRank(card));
    packet[at++] = Byte(CardSuit(card));
  }
  return packet;
}

// The left player's throw of the ace, king and queen of clubs, refused: the queen goes.
Packet FailedThrowPacket(const Context& ctx) {
  const std::array<CardValue, 3> thrown = {C(kClubs, 14), C(kClubs, 13), C(kClubs, 12)};
  Packet packet = ServerPacket(ctx, wire::Received::PlayTurn,
                               {{6, kLeft},
                                {8, kTop},
                                {15, wire::PlayTurn::kFailedThrow},
                                {17, Byte(thrown.size())},
                                {18, wire::PlayTurn::kUnits},
                                {19, kClubs},
                                {144, 1},
                                {145, 1},
                                {146, kClubs},
                                {148, 12},
                                {149, kClubs}});
  // Here each card takes four bytes, a leading 1, the rank, the suit and a 0, so the three cards
  // fill bytes 22 to 33.
  std::size_t at = 22;
  for (const CardValue card : thrown) {
    packet[at++] = 1;
    packet[at++] = Byte(CardRank(card));
    packet[at++] = Byte(CardSuit(card));
    packet[at++] = 0;
  }
  return packet;
}

void DealAndBury(SampleTable& table) {
  Context& ctx = table.ctx();
  Enter(table, [&] {
    SeatSamplePlayers(ctx);
    ctx.session.g_bLoggedIn = true;
    const std::uint8_t seats[4] = {kUser, kLeft, kTop, kRight};
    // Player 0 is the user with mask 1; the others take masks 2, 4 and 8 in turn.
    for (std::size_t p = 0; p < 4; ++p) ctx.rules.g_Players[p].SeatMask = seats[p];
  });
  Packet deal = ServerPacket(ctx, wire::Received::Deal,
                             {{6, kUser},
                              {8, Byte(kHand.size())},
                              {10, kRankPlayed},
                              {11, 4},
                              {12, kRankPlayed},
                              {13, kUser}});
  // Each card is a 32-bit value at 16, 20, 24 and so on, so the twelfth ends at byte 63.
  for (std::size_t i = 0; i < kHand.size(); ++i)
    deal.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(kHand[i]));
  Dispatch(table, deal);
  // The deal is animated, so events are run until all twelve cards are shown and dealing has
  // stopped, failing after 10 seconds.
  RunEventsUntil(
      table, [&] { return ctx.hand.g_iDealtShown == 12 && !ctx.hand.g_bDealing; }, kDealLimitMs,
      "the deal animation did not finish");

  Packet kitty = ServerPacket(ctx, wire::Received::Kitty, {{6, kUser}, {8, Byte(kKitty.size())}});
  for (std::size_t i = 0; i < kKitty.size(); ++i)
    kitty.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(kKitty[i]));
  Dispatch(table, kitty);
  // Lowering the whole hand first leaves only the six kitty cards raised when the bury button is
  // pressed.
  Enter(table, [&] {
    LowerHand(ctx);
    // Kitty cards are matched by value, so their slots in the hand need not be known.
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
      if (std::ranges::find(kKitty, entry.Value) != kKitty.end())
        RaiseCard(ctx, ctx.MainForm.cardImage0[entry.Slot]);
    PressBuryButton(ctx);
  });
  // Eighteen cards are held once the kitty arrives; burying six brings the count back to twelve.
  if (ctx.rules.g_Players[0].CardCount != 12) throw std::runtime_error("the kitty was not buried");
}

}  // namespace

void PlaySampleRecordedHand(SampleTable& table) {
  Context& ctx = table.ctx();
  DealAndBury(table);
  // Hearts are trump; the left player leads.
  Dispatch(table, ServerPacket(
                      ctx, wire::Received::PlayTurn,
                      {{6, kUser}, {8, kLeft}, {15, 1}, {253, 1}, {254, kHearts}, {255, kHearts}}));
  // Fifteen plays: three complete tricks, then three plays of the fourth, the last naming the user
  // as next to play.
  const std::vector<Packet> tricks = {
      PlayPacket(ctx, kLeft, kTop, {C(kSpades, 14)}),
      PlayPacket(ctx, kTop, kRight, {C(kSpades, 13)}),
      PlayPacket(ctx, kRight, kUser, {C(kSpades, 10)}),
      PlayPacket(ctx, kUser, kLeft, {C(kSpades, 3)}, true),
      PlayPacket(ctx, kLeft, kTop, {C(0, kBigJoker), C(0, kSmallJoker)}),
      PlayPacket(ctx, kTop, kRight, {C(kHearts, 7), C(kSpades, 7)}),
      PlayPacket(ctx, kRight, kUser, {C(kHearts, 14), C(kHearts, 13)}),
      PlayPacket(ctx, kUser, kLeft, {C(kHearts, 5), C(kHearts, 3)}, true),
      FailedThrowPacket(ctx),
      PlayPacket(ctx, kTop, kRight, {C(kClubs, 2)}),
      PlayPacket(ctx, kRight, kUser, {C(kClubs, 9)}),
      PlayPacket(ctx, kUser, kLeft, {C(kClubs, 5)}, true),
      PlayPacket(ctx, kLeft, kTop, {C(kDiamonds, 10)}),
      PlayPacket(ctx, kTop, kRight, {C(kDiamonds, 13)}),
      PlayPacket(ctx, kRight, kUser, {C(kDiamonds, 5)}),
  };
  // Dispatched in the order listed, which is the order of play.
  for (const Packet& packet : tricks) Dispatch(table, packet);

  // The user opens the record with the toggle.
  const ui::Element& toggle = ctx.MainForm.labRecordKey[0];
  // The toggle has to be shown by the handlers above before a click on it is attempted.
  if (!toggle.visible) throw std::runtime_error("the record's toggle is not on the table");
  // Down, up and click go as separate events, each delivered through the platform, with a check
  // after each that the core is still running.
  for (const MouseEvent::Kind kind :
       {MouseEvent::Kind::Down, MouseEvent::Kind::Up, MouseEvent::Kind::Click}) {
    const MouseEvent event{kind, "MainForm", "labRecordKey", 0, 1, 10, 10};
    table.platform().deliver([&] { table.core().onMouse(event); });
    CheckRunning(table);
  }
  // A visible record panel shows that the click reached its handler.
  if (!ctx.MainForm.labRecordBack.visible) throw std::runtime_error("the record did not open");
  // Syncs the windows so that a picture taken afterwards shows the open panel.
  table.windows().sync();
}

}  // namespace quorral

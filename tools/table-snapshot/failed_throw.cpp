#include "failed_throw.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "link/messages.h"
#include "link/packet.h"
#include "rules/card.h"
#include "sample_entries.h"
#include "session/dispatcher.h"
#include "table/play_buttons.h"

namespace quorral {

namespace {

// Seat masks: the user sits at seat 1, so seat 2 is shown at the left.
constexpr std::uint8_t kUserSeat = 1, kLeftSeat = 2, kTopSeat = 4;
constexpr int kDiamonds = 1, kClubs = 2, kHearts = 4, kSpades = 8;
constexpr int kRankPlayed = 2;  // the first hand of a session plays twos

// No two and no seven, so that the deal offers the user no trump call.
const std::array<CardValue, 12> kHand = {
    MakeCard(kSpades, 14, 1), MakeCard(kClubs, 9, 2),     MakeCard(kHearts, 12, 3),
    MakeCard(kSpades, 13, 4), MakeCard(kDiamonds, 13, 5), MakeCard(kHearts, 9, 6),
    MakeCard(kClubs, 5, 7),   MakeCard(kSpades, 4, 8),    MakeCard(kDiamonds, 3, 9),
    MakeCard(kHearts, 3, 10), MakeCard(kDiamonds, 6, 11), MakeCard(kClubs, 11, 12)};
// The throw: the ace, the king and the four of spades; the four is played instead.
const std::array<CardValue, 3> kThrow = {kHand[0], kHand[3], kHand[7]};

constexpr int kDealLimitMs = 10000;
constexpr int kNoticeShownMs = 1000;  // the handler shows its notice for 2000

Packet DealPacket(const Context& ctx) {
  Packet packet = ServerPacket(ctx, wire::Received::Deal,
                               {{6, kUserSeat},
                                {8, Byte(kHand.size())},
                                {10, kRankPlayed},
                                {11, kRankPlayed},
                                {12, kRankPlayed},
                                {13, kTopSeat}});
  for (std::size_t i = 0; i < kHand.size(); ++i)
    packet.setU32({16 + 4 * i, 4}, static_cast<std::uint32_t>(kHand[i]));
  return packet;
}

// The hand's first PlayTurn: hearts are trump, and the user leads.
Packet OpeningTurnPacket(const Context& ctx) {
  return ServerPacket(ctx, wire::Received::PlayTurn,
                      {{6, kUserSeat},
                       {8, kUserSeat},
                       {15, 1},  // a new trick
                       {253, 1},
                       {254, kHearts},
                       {255, kHearts}});
}

// The throw shown back as failed: the thrown cards as units of one card, the forced four,
// and the ace and the king handed back as card values.
Packet FailedThrowPacket(const Context& ctx) {
  Packet packet = ServerPacket(ctx, wire::Received::PlayTurn,
                               {{6, kUserSeat},
                                {8, kLeftSeat},
                                {15, wire::PlayTurn::kFailedThrow},
                                {17, Byte(kThrow.size())},
                                {18, wire::PlayTurn::kUnits},
                                {19, kSpades},
                                {144, 1},
                                {145, 1},
                                {146, kSpades}});
  std::size_t at = 22;
  for (const CardValue card : kThrow) {
    packet[at++] = 1;  // a unit of one card
    packet[at++] = Byte(CardRank(card));
    packet[at++] = Byte(CardSuit(card));
    packet[at++] = 0;
  }
  const CardValue forced = kThrow[2];
  packet[148] = Byte(CardRank(forced));
  packet[149] = Byte(CardSuit(forced));
  at = 151;
  for (const CardValue card : {kThrow[0], kThrow[1]}) {
    // Most significant byte first: id, the server's byte, rank, suit.
    packet[at] = Byte(CardId(card));
    packet[at + 2] = Byte(CardRank(card));
    packet[at + 3] = Byte(CardSuit(card));
    at += 4;
  }
  return packet;
}

// Seats the players, deals the hand with its animation run and gives the user the lead.
void DealTheUserTheLead(SampleTable& table) {
  Context& ctx = table.ctx();
  Enter(table, [&] {
    SeatSamplePlayers(ctx);
    // What the login and the seating would have told the client.
    ctx.session.g_bLoggedIn = true;
    ctx.rules.g_Players[0].SeatMask = kUserSeat;
  });

  Dispatch(table, DealPacket(ctx));
  RunEventsUntil(
      table,
      [&] {
        return ctx.hand.g_iDealtShown == static_cast<int>(kHand.size()) && !ctx.hand.g_bDealing;
      },
      kDealLimitMs, "the deal animation did not finish");
  Dispatch(table, OpeningTurnPacket(ctx));
  if (!ctx.hand.g_bMayPlay) throw std::runtime_error("the opening turn gave the user no lead");
}

// Raises the cards in the hand and presses the play button.
void PlayRaised(SampleTable& table, std::span<const CardValue> cards) {
  Context& ctx = table.ctx();
  Enter(table, [&] {
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0])) {
      if (std::find(cards.begin(), cards.end(), entry.Value) == cards.end()) continue;
      ui::Element& picture = ctx.MainForm.cardImage0[entry.Slot];
      picture.top = ctx.table.g_iHandTop - picture.height / 5;  // a raised card
    }
    PressPlayButton(ctx);
  });
}

}  // namespace

void LeadSampleThrow(SampleTable& table) {
  Context& ctx = table.ctx();
  DealTheUserTheLead(table);
  PlayRaised(table, kThrow);
  if (ctx.rules.playedCount != static_cast<int>(kThrow.size()))
    throw std::runtime_error("the client did not play the throw");
}

void LeadSampleIllegalPlay(SampleTable& table) {
  DealTheUserTheLead(table);
  // The ace of spades with the nine of clubs: two suits in one lead.
  const std::array<CardValue, 2> mixed = {kHand[0], kHand[1]};
  PlayRaised(table, mixed);
  if (!table.ctx().ChuPai.visible) throw std::runtime_error("the client played a mixed lead");
}

void RefuseSampleThrow(SampleTable& table, const std::function<void()>& duringNotice) {
  Context& ctx = table.ctx();
  bool noticeSeen = false;
  std::exception_ptr failure;  // kept on this side of Qt's event loop
  QTimer midNotice;
  midNotice.setSingleShot(true);
  QObject::connect(&midNotice, &QTimer::timeout, [&] {
    if (!ctx.frmTishi.visible) return;
    noticeSeen = true;
    try {
      duringNotice();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  midNotice.start(kNoticeShownMs);
  Dispatch(table, FailedThrowPacket(ctx));
  if (failure) std::rethrow_exception(failure);
  if (!noticeSeen) throw std::runtime_error("the failed throw's notice was not up");
  if (ctx.rules.g_Players[0].CardCount != static_cast<int>(kHand.size()) - 1)
    throw std::runtime_error("the returned cards are not back in the hand");
}

}  // namespace quorral

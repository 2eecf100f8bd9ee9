/*
 * Turns the user's raised hand cards into a play: PlaySelected collects them and lets JudgePlay
 * rule, then SendPlay sends the message and TakePlayFromHand records it. Recording fills the
 * played-card list and the user's column of the current and last trick lists, moves the played
 * pictures to a row at the user's play place and closes the hand over the gap.
 */
#include "table/play_action.h"

#include <span>
#include <vector>

#include "link/messages.h"
#include "link/send.h"
#include "media/notices.h"
#include "rules/play.h"
#include "table/table_context.h"

namespace quorral {

namespace {

constexpr double kCardSpread = 0.22;  // of a card's width between neighbouring cards
constexpr double kCardWidth = 90;

}  // namespace

double PlayRowLeft(const TableContext& ctx, int anchor, int n, int k) {
  const double scale = ctx.table.g_fScaleX;
  // The anchor is the row's centre: n cards 0.22 widths apart span (n - 1) x 0.22 + 1 widths, half
  // of which is 0.11n + 0.39. With anchor 500, n 3 and scale 1, card 0 starts at 435.2 and card 2
  // at 474.8.
  return anchor - (n * 0.11 + 0.39) * kCardWidth * scale + k * kCardSpread * kCardWidth * scale;
}

void SendPlay(TableContext& ctx, std::span<const CardValue> cards) {
  wire::PlayCardsOut play;
  play.seatMask = ctx.rules.g_Players[0].SeatMask;
  play.kind = ctx.rules.g_bLeadTurn ? wire::PlayCardsOut::Lead : wire::PlayCardsOut::Follow;
  play.cardCount = static_cast<std::uint8_t>(cards.size());
  play.body = PlayBody(ctx.rules, cards);
  SendPacket(ctx, play.encode());
  // Only Operation 0 and 1, play and hint, are disabled and hidden.
  for (int i = 0; i < 2; ++i) {
    ctx.MainForm.Operation[i].enabled = false;
    ctx.MainForm.Operation[i].visible = false;
  }
}

void PlaySelected(TableContext& ctx) {
  RulesState& r = ctx.rules;
  PlayerRecord& me = r.g_Players[0];
  MainFormModel& form = ctx.MainForm;
  const double handTop = ctx.table.g_iHandTop;
  // A card counts as selected when its picture's top lies above the hand row's top.
  auto raised = [&](const HandEntry& entry) { return form.cardImage0[entry.Slot].top < handTop; };

  const std::span<HandEntry> hand = HeldCards(me);
  std::vector<SelectedCard> selection;
  for (const HandEntry& entry : hand)
    if (raised(entry)) selection.push_back({entry.Value, entry.Slot});
  // Nothing raised: no message is sent and g_bAutoMoveDone, set by PressPlayButton, is cleared
  // again.
  if (selection.empty()) {
    ctx.session.g_bAutoMoveDone = false;
    return;
  }
  // The reorder runs before the values are copied out, so JudgePlay and the message see the
  // restored order.
  if (r.g_bKittyTrump && selection[0].value == r.g_lKittyTrumpCard)
    RestoreKittyTrumpOrder(selection);

  std::vector<CardValue> values;
  for (const SelectedCard& s : selection) values.push_back(s.value);
  const PlayFault fault = JudgePlay(ctx.rules, values);
  if (fault != PlayFault::None) {
    ctx.session.g_bAutoMoveDone = false;
    ShowIllegalPlayNotice(ctx, PlayFaultText(ctx.rules, fault));
    return;
  }

  SendPlay(ctx, values);
  // One play a turn: until the server's next turn, neither a click nor the play clock,
  // which keeps stepping, may play again, and no further time-out is counted for it.
  ctx.hand.g_bMayPlay = false;
  ctx.hand.g_bPlayButtons = false;
  ctx.session.g_bMyTurn = false;
  ctx.session.g_bAutoMoveDone = true;
  TakePlayFromHand(ctx, selection);
}

void TakePlayFromHand(TableContext& ctx, std::span<const SelectedCard> selection) {
  RulesState& r = ctx.rules;
  TableState& t = ctx.table;
  PlayerRecord& me = r.g_Players[0];
  MainFormModel& form = ctx.MainForm;
  const std::span<HandEntry> hand = HeldCards(me);
  auto played = [&](const HandEntry& entry) {
    for (const SelectedCard& s : selection)
      if (s.slot == entry.Slot) return true;
    return false;
  };
  // Cards of the hand, so no more than the played-slot and trick lists have rows for.
  const int n = static_cast<int>(selection.size());
  const ui::Element& handCard = form.cardImage0[0];
  for (std::size_t k = 0; k < selection.size(); ++k) {
    const std::int16_t slot = selection[k].slot;
    ui::Element& picture = form.cardImage0[slot];
    picture.visible = false;
    picture.width = handCard.width;
    picture.height = handCard.height;
    picture.top = me.PlayY;
    picture.left = PlayRowLeft(ctx, me.PlayX, n, static_cast<int>(k));
    // Row k of the played-slot, card and trick lists takes the k-th selected card; only column 0,
    // the user's, of the trick lists is written.
    t.g_iPlayedSlots[k] = slot;
    r.playedCards[k] = selection[k].value;
    t.g_iTrickSlots[k][0] = slot;
    t.g_iLastTrickSlots[k][0] = slot;
  }
  r.playedCount = static_cast<std::int16_t>(n);
  // The last row of each trick list holds the card count for its position.
  t.g_iTrickSlots[kTrickListRows - 1][0] = static_cast<std::int16_t>(n);
  t.g_iLastTrickSlots[kTrickListRows - 1][0] = static_cast<std::int16_t>(n);

  // The played cards now stand above the hand row: take them out, closing the gaps.
  std::size_t kept = hand.size();
  // i stays put after a removal because the next entry has shifted into hand[i]; entries past kept
  // are left as they were.
  for (std::size_t i = 0; i < kept;) {
    if (!played(hand[i])) {
      ++i;
      continue;
    }
    for (std::size_t k = i; k + 1 < kept; ++k) hand[k] = hand[k + 1];
    --kept;
  }
  me.CardCount = static_cast<std::int16_t>(kept);

  // The remaining c cards are laid out again as a row centred on the same anchor, hidden while
  // they move.
  const int c = me.CardCount;
  for (std::size_t f = 0; f < kept; ++f) {
    ui::Element& picture = form.cardImage0[hand[f].Slot];
    picture.visible = false;
    picture.left = PlayRowLeft(ctx, me.PlayX, c, static_cast<int>(f));
    picture.visible = true;
  }
}

}  // namespace quorral

/*
 * Turns mouse presses and the hint and clear buttons into raised or lowered pictures of the user's
 * hand. A picture whose top sits above g_iHandTop is the whole selection. HandEntryOfSlot maps a
 * picture back to a hand entry, and EntryPicture goes the other way through the entry's Slot, so
 * both rely on each entry's Slot naming its cardImage0 picture. RaiseHint reads g_iHintList and
 * advances g_iHintCursor, so repeated presses walk through the suggestions.
 */
#include "table/hand_selection.h"

#include "base/checked_index.h"
#include "media/sound.h"
#include "table/hand_display.h"
#include "table/play_buttons.h"
#include "table/table_context.h"

namespace quorral {

namespace {

// The entry's Slot, not its index, picks the picture; the index is checked through At against the
// held cards.
ui::Element& EntryPicture(TableContext& ctx, int entry) {
  const std::span<HandEntry> hand = HeldCards(ctx.rules.g_Players[0]);
  const HandEntry& held = At(hand, entry, "the cards of a hand");
  return ctx.MainForm.cardImage0[held.Slot];
}

}  // namespace

// A linear search in which the first entry with a matching Slot wins; OnHandCardMouse treats -1 as
// a picture outside the hand.
int HandEntryOfSlot(const TableContext& ctx, int slot) {
  const auto held = HeldCards(ctx.rules.g_Players[0]);
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i].Slot == slot) return static_cast<int>(i);
  return -1;
}

bool IsRaised(const TableContext& ctx, const ui::Element& picture) {
  return picture.top < ctx.table.g_iHandTop;
}

void RaiseCard(TableContext& ctx, ui::Element& picture) {
  // Example: with g_iHandTop 500 and a 120-high picture, the card stands at 476, so IsRaised then
  // holds.
  picture.top = ctx.table.g_iHandTop - picture.height / 5;
}

void LowerCard(TableContext& ctx, ui::Element& picture) {
  picture.top = ctx.table.g_iHandTop;
}

void RaiseSuggestion(TableContext& ctx, int suggestion) {
  RulesState& r = ctx.rules;
  // The suggestion picks column k, and each of the first g_iHintSize rows gives one hand entry of
  // it, so a three-card suggestion raises three pictures.
  const std::size_t k = CheckedIndex(suggestion, kMaxHints, "the hint suggestions");
  for (const auto& row : First(r.g_iHintList, r.g_iHintSize, "the cards of a hint"))
    RaiseCard(ctx, EntryPicture(ctx, row[k]));
}

void OnHandCardMouse(TableContext& ctx, const MouseEvent& event) {
  // Only the press counts, so a card toggles once per press, not again on release or click.
  if (event.kind != MouseEvent::Kind::Down) return;
  switch (static_cast<MouseButton>(event.button)) {
    case MouseButton::Left: {
      // Cards on the table share the family with the hand and cannot be chosen.
      if (HandEntryOfSlot(ctx, event.index) < 0) return;
      ui::Element& picture = ctx.MainForm.cardImage0[event.index];
      if (IsRaised(ctx, picture)) {
        LowerCard(ctx, picture);
        PlayWave(ctx, "pk/sys030.wav");
      } else {
        RaiseCard(ctx, picture);
        PlayWave(ctx, "pk/sys020.wav");
      }
      return;
    }
    case MouseButton::Right: PlayByRightClick(ctx); return;
    case MouseButton::Middle: return;
  }
}

void PlayByRightClick(TableContext& ctx) {
  if (!ctx.session.g_bLoggedIn || !ctx.hand.g_bMayPlay || !ctx.hand.g_bPlayButtons) return;
  PressPlayButton(ctx);
  // The flag is reset after PressPlayButton, whatever the play did.
  ctx.hand.hintPreRaised = false;
}

void RaiseHint(TableContext& ctx) {
  RulesState& r = ctx.rules;
  PlayWave(ctx, "pk/sys110.wav");
  // Cards raised earlier go down first, so only the hint's cards stand raised.
  LowerHand(ctx);
  if (r.g_bLeadTurn) {
    // Leading, the hint offers the lowest card: the last of the hand.
    const int count = r.g_Players[0].CardCount;
    if (count > 0) RaiseCard(ctx, EntryPicture(ctx, count - 1));
    return;
  }
  if (r.g_iHintCount <= 0) return;
  RaiseSuggestion(ctx, r.g_iHintCursor);
  // Wraps around: with g_iHintCount 3 the cursor runs 0, 1, 2, 0.
  r.g_iHintCursor = static_cast<std::int16_t>((r.g_iHintCursor + 1) % r.g_iHintCount);
}

void ClearSelection(TableContext& ctx) {
  // Outside a hand, or with no cards left, there is nothing to lower.
  if (!ctx.session.g_bHandActive || ctx.rules.g_Players[0].CardCount <= 0) return;
  LowerHand(ctx);
}

}  // namespace quorral

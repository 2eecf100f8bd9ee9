#pragma once
// The record of the cards gone this hand on the table: the toggle 记牌 beside the score
// picture opens and closes a panel with a row for the trumps (in trump order) and one for
// each plain suit, each listing the cards that have gone and how many are still out. The
// panel is closed until the user opens it, follows the hand (plays, a failed throw's
// correction, the user's burial, the trump, a reconnection's catch-up) and is empty again
// at the next deal, since it shows what the hand's own state holds.
#include "base/input.h"
#include "base/text.h"
#include "rules/card_record.h"

namespace quorral {
struct TableContext;

// The record as the user can know it now: the played cards of the hand, the kitty the user
// buried when it is still theirs, the user's hand, under the trump as far as it is known.
CardRecord CurrentCardRecord(const TableContext& ctx);

// How a row shows its cards gone: the jokers as 大王 and 小王, a card of the rank played
// with its suit's sign (♠7), every other card by its rank; two spaces between cards.
Text RecordRowText(const RecordRow& row, RecordGroup group, int trumpRank);

// The toggle's click: the panel opened, filled and in front, or put away.
void ToggleCardRecord(TableContext& ctx);
bool CardRecordOpen(const TableContext& ctx);
// The toggle's mouse: a click toggles, moving onto it puts the buttons' hovers away.
void OnCardRecordKeyMouse(TableContext& ctx, const MouseEvent& event);

// Keeps the toggle beside the score picture, and the open panel in step with the hand.
// Run after every event the client handles.
void FollowCardRecord(TableContext& ctx);

}  // namespace quorral

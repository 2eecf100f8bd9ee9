#include "table/play_buttons.h"

#include <span>

#include "base/checked_index.h"
#include "media/picture_loader.h"
#include "table/hand_selection.h"
#include "table/play_action.h"
#include "table/table_buttons.h"
#include "table/table_context.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

enum PlayButton { kPlay = 0, kHint = 1, kLastTrick = 3, kClear = 4 };

int NormalPicture(const TableContext& ctx, int button) {
  return At(ctx.media.pictures.actionButtons, 2 * button, "the play buttons' pictures");
}
int HoverPicture(const TableContext& ctx, int button) {
  return At(ctx.media.pictures.actionButtons, 2 * button + 1, "the play buttons' pictures");
}

// Calls f with each card picture that a trick list names for one position; the count
// stands in the list's last row.
template <class F>
void ForEachCard(TableContext& ctx, const TrickSlots& list, int position, F f) {
  const std::size_t p = static_cast<std::size_t>(position);
  const std::span<const std::array<std::int16_t, 4>> slotRows =
      std::span(list).first(kTrickListRows - 1);
  const auto rows = First(slotRows, list[kTrickListRows - 1][p], "the cards of a trick");
  ui::Family& cards = ctx.MainForm.cardImagesAt(position);
  for (const auto& row : rows) f(cards[row[p]]);
}

void Hide(ui::Element& card) {
  card.visible = false;
}

}  // namespace

void OnPlayButtonMouse(TableContext& ctx, const MouseEvent& event) {
  const int i = event.index;
  switch (event.kind) {
    case MouseEvent::Kind::Move: {
      bool& hover = At(ctx.table.g_bOperationHover, i, "the play buttons");
      if (hover) return;
      ShowOtherButtonsIdle(ctx, ctx.MainForm.Operation[i]);
      LoadPicture(ctx, ctx.MainForm.Operation[i], HoverPicture(ctx, i));
      hover = true;
      return;
    }
    case MouseEvent::Kind::Click: break;
    case MouseEvent::Kind::Down:
    case MouseEvent::Kind::Up:
    case MouseEvent::Kind::DoubleClick:
    case MouseEvent::Kind::Scroll: return;
  }
  if (!ctx.session.g_bLoggedIn) return;
  ctx.ChuPai.visible = false;
  switch (i) {
    case kPlay: PressPlayButton(ctx); break;
    case kHint: RaiseHint(ctx); break;
    case kLastTrick: ShowLastTrick(ctx); break;
    case kClear: ClearSelection(ctx); break;
    default: break;  // button 2 is never shown: it only marks a place
  }
}

void PressPlayButton(TableContext& ctx) {
  if (!ctx.session.g_bLoggedIn) return;
  ctx.ChuPai.visible = false;
  // The user is there: the play clock's time-outs start counting again from none.
  ctx.session.playTimeouts = 0;
  ctx.session.g_bAutoMoveDone = true;
  PlaySelected(ctx);
}

void ShowLastTrick(TableContext& ctx) {
  if (!ctx.session.g_bHandActive || !ctx.hand.lastTrickAllowed) return;
  ctx.hand.lastTrickAllowed = false;
  const TableState& t = ctx.table;
  for (int p = 0; p < 4; ++p)
    for (const TrickSlots* list :
         {&t.g_iLastTrickSlots, &t.g_iPrevTrickSlots, &t.g_iOlderTrickSlots})
      ForEachCard(ctx, *list, p, Hide);
  for (int p = 0; p < 4; ++p) {
    ForEachCard(ctx, t.g_iPrevTrickSlots, p, [&](ui::Element& card) {
      card.visible = true;
      // The user's cards stay under the hand; the others' in front of what lies there.
      if (p == 0) {
        ctx.MainForm.sendToBack(card);
      } else {
        ctx.MainForm.bringToFront(card);
      }
    });
  }
  // Who took it: the gold ground goes behind the winner's cards of that trick.
  MarkTrickWinner(ctx, t.g_iPrevTrickSlots, t.prevTrickWinner);
  ctx.timers[TimerId::Timerformer].setEnabled(true);
}

void EndLastTrickView(TableContext& ctx) {
  ctx.timers[TimerId::Timerformer].setEnabled(false);
  const TableState& t = ctx.table;
  for (int p = 0; p < 4; ++p) {
    ForEachCard(ctx, t.g_iOlderTrickSlots, p, Hide);
    ForEachCard(ctx, t.g_iPrevTrickSlots, p, Hide);
    ForEachCard(ctx, t.g_iLastTrickSlots, p, [&](ui::Element& card) {
      card.visible = true;
      ctx.MainForm.bringToFront(card);
    });
  }
  // The current trick's winner, when it is complete, is marked again.
  MarkTrickWinner(ctx, t.g_iLastTrickSlots, t.trickWinner);
  ctx.hand.lastTrickAllowed = true;
}

void ShowPlayButtonsIdle(TableContext& ctx, const ui::Element* keep) {
  for (int i = 0; i < ctx.MainForm.Operation.size(); ++i) {
    bool& hover = ctx.table.g_bOperationHover[static_cast<std::size_t>(i)];
    if (!hover || &ctx.MainForm.Operation[i] == keep) continue;
    LoadPicture(ctx, ctx.MainForm.Operation[i], NormalPicture(ctx, i));
    hover = false;
  }
}

}  // namespace quorral

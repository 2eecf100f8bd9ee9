/*
 * Buries the kitty and shows it again: the bury button's pictures and click, an automatic bury,
 * and a view of the last buried cards. PressBuryButton takes the raised pictures as the selection
 * and sends the six buried cards with their points. It stores them in kittyRecord for ViewKitty
 * and rebuilds the hand from the kept entries, each moved onto the picture of its new index.
 * AutoBuryKitty raises the last six entries and then runs the same press, so both paths share the
 * count check and the send.
 */
#include "table/kitty_buttons.h"

#include <array>
#include <vector>

#include "base/checked_index.h"
#include "base/waits.h"
#include "link/messages.h"
#include "link/send.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "table/actions.h"
#include "table/card_faces.h"
#include "table/hand_display.h"
#include "table/hand_selection.h"
#include "table/table_context.h"
#include "table/turn_marks.h"

namespace quorral {

namespace {

constexpr int kKittyCards = 6;
// The bury button's pictures while held down and at rest.
constexpr int kBuryPressed = 501;
constexpr int kBuryNormal = 500;
constexpr int kRefusalMs = 1500;
constexpr int kViewKittyMs = 3000;

void ShowKittyFace(TableContext& ctx, ui::Element& picture, CardValue card) {
  LoadPicture(ctx, picture, At(ctx.media.pictures.cardFaces, FaceCode(card), "the card faces"));
}

void PutPassButtonAway(TableContext& ctx) {
  ctx.MainForm.ImageGuo.visible = false;
  ctx.MainForm.ImageGuo.enabled = false;
}

}  // namespace

void OnBuryButtonMouse(TableContext& ctx, const MouseEvent& event) {
  switch (event.kind) {
    case MouseEvent::Kind::Down: LoadPicture(ctx, ctx.MainForm.ImageGaiPai, kBuryPressed); return;
    case MouseEvent::Kind::Up: LoadPicture(ctx, ctx.MainForm.ImageGaiPai, kBuryNormal); return;
    case MouseEvent::Kind::Click: PressBuryButton(ctx); return;
    case MouseEvent::Kind::Move:
    case MouseEvent::Kind::DoubleClick:
    case MouseEvent::Kind::Scroll: return;
  }
}

void PressBuryButton(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  // Outside bury mode, or when logged out, a press only hides the pass button and leaves the hand
  // untouched.
  if (!ctx.hand.g_bBuryMode || !ctx.session.g_bLoggedIn) {
    PutPassButtonAway(ctx);
    return;
  }

  PlayerRecord& me = ctx.rules.g_Players[0];
  const std::span<HandEntry> hand = HeldCards(me);
  std::array<CardValue, kKittyCards> buried{};
  std::vector<HandEntry> kept;
  std::vector<std::int16_t> oldSlots;
  int raised = 0;
  int points = 0;
  // One pass splits the hand. Every old Slot is remembered so that unused pictures can be hidden
  // later. Raised cards are counted and their points summed, with only the first six stored; the
  // rest are kept.
  for (const HandEntry& entry : hand) {
    oldSlots.push_back(entry.Slot);
    if (!IsRaised(ctx, form.cardImage0[entry.Slot])) {
      kept.push_back(entry);
      continue;
    }
    if (raised < kKittyCards) buried[static_cast<std::size_t>(raised)] = entry.Value;
    ++raised;
    points += CardPoints(entry.Value);
  }

  // With five or seven raised cards nothing is sent and bury mode stays on, so the user can change
  // the selection and press again.
  if (raised != kKittyCards) {
    // The hand stays as it is; the notice stands while the table goes on.
    ShowWaitNotice(ctx, u"您埋的底牌不是6张!", u"");
    WaitMs(ctx, kRefusalMs);
    HideWaitNotice(ctx);
    return;
  }

  // Bury mode ends before the send, so a further press only hides the pass button.
  ctx.hand.g_bBuryMode = false;
  wire::BuryKittyOut bury;
  bury.seatMask = me.SeatMask;
  bury.points = static_cast<std::uint8_t>(points);
  for (std::size_t k = 0; k < buried.size(); ++k) {
    bury.cardIds[k] = static_cast<std::uint8_t>(CardId(buried[k]));
    ShowKittyFace(ctx, form.imgDiPai[static_cast<int>(k)], buried[k]);
  }
  // The buried cards keep their order for ViewKitty.
  ctx.table.kittyRecord = buried;
  SendPacket(ctx, bury.encode());

  form.Time_Img.visible = false;
  form.Number.visible = false;
  ClearTurnMark(ctx);
  ctx.session.kittyClockRunning = false;

  // The cards kept fill the first entries, each on the picture of its own number.
  const int count = static_cast<int>(kept.size());
  // Entries are renumbered: twelve kept cards become entries 0 to 11 on pictures 0 to 11, whatever
  // slots they had before.
  for (int m = 0; m < count; ++m)
    me.Cards[static_cast<std::size_t>(m)] = {kept[static_cast<std::size_t>(m)].Value,
                                             static_cast<std::int16_t>(m)};
  // A slot below the new count is reused by the renumbered hand; only old slots from count upward
  // are hidden.
  for (const std::int16_t slot : oldSlots) {
    if (slot < count) continue;
    form.cardImage0[slot].visible = false;
    form.cardImage0[slot].enabled = false;
  }
  me.CardCount = static_cast<std::int16_t>(count);
  for (int m = 0; m < count; ++m) {
    ShowCardFace(ctx, 0, m, FaceCode(me.Cards[static_cast<std::size_t>(m)].Value));
    form.cardImage0[m].visible = true;
    form.cardImage0[m].enabled = true;
  }
  LayOutHand(ctx, count);
  form.ImageGaiPai.visible = false;
  form.ImageGaiPai.enabled = false;

  if (ctx.rules.g_bKittyTrump) {
    SortHandKittyTrump(ctx, count);
  } else {
    SortHand(ctx, count);
  }
  // Every picture goes back onto the row, so nothing stays selected after the renumbering.
  LowerHand(ctx);
  PutPassButtonAway(ctx);
}

void AutoBuryKitty(TableContext& ctx) {
  PlayerRecord& me = ctx.rules.g_Players[0];
  // Acts only on a full hand of kMaxHand cards, and only when the user is the one to bury.
  if (me.CardCount != kMaxHand || !ctx.hand.g_bUserBuries) return;
  // The kitty as it came: the last six places of the hand, whatever the user had raised.
  LowerHand(ctx);
  // After LowerHand, exactly these six last entries stand raised when PressBuryButton counts them.
  for (int entry = kMaxHand - 1; entry >= kMaxHand - kKittyCards; --entry)
    RaiseCard(ctx, ctx.MainForm.cardImage0[me.Cards[static_cast<std::size_t>(entry)].Slot]);
  PressBuryButton(ctx);
}

void ViewKitty(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const double sx = ctx.table.g_fScaleX;
  ui::Element& first = form.imgDiPai[0];
  // The first card is anchored at 400 and 297, both scaled by the x scale. Each next card steps
  // right by 0.22 of a card's width, so 90-wide cards sit 19.8 apart and overlap.
  first.moveTo(400 * sx, 297 * sx);
  for (int k = 0; k < kKittyCards; ++k) {
    ui::Element& card = form.imgDiPai[k];
    card.stretch = true;
    ShowKittyFace(ctx, card, ctx.table.kittyRecord[static_cast<std::size_t>(k)]);
    card.visible = true;
    form.bringToFront(card);
    card.moveTo(first.left + 0.22 * card.width * k, first.top);
  }
  // The fan stays for three seconds; then every kitty picture is hidden.
  WaitMs(ctx, kViewKittyMs);
  for (ui::Element* card : form.imgDiPai) card->visible = false;
}

}  // namespace quorral

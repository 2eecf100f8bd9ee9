#include "table/hand_display.h"

#include <vector>

#include "base/checked_index.h"
#include "rules/hand_order.h"
#include "table/card_faces.h"
#include "table/table_context.h"

namespace quorral {

namespace {

ui::Element& HandPicture(TableContext& ctx, int entry) {
  const HandEntry& held = At(ctx.rules.g_Players[0].Cards, entry, "the cards of a hand");
  return ctx.MainForm.cardImage0[held.Slot];
}

// The values move between the entries and the pictures stay: each picture's top edge
// follows its card to its new entry, so that a raised card keeps its height.
void CarryTops(TableContext& ctx, int n, const std::vector<int>& from) {
  std::vector<double> tops;
  for (int i = 0; i < n; ++i) tops.push_back(HandPicture(ctx, i).top);
  for (int i = 0; i < n; ++i)
    HandPicture(ctx, i).top = tops[static_cast<std::size_t>(from[static_cast<std::size_t>(i)])];
}

// Sorts the values, the heights going along; the pictures stay hidden until the repaint.
void SortAndHide(TableContext& ctx, int n) {
  for (int i = 0; i < n; ++i) HandPicture(ctx, i).visible = false;
  CarryTops(ctx, n, SortHandEntries(ctx.rules, n));
}

void Repaint(TableContext& ctx, int n, bool kittyTrumpFaceDown) {
  RulesState& r = ctx.rules;
  for (int i = 0; i < n; ++i) {
    const HandEntry& entry = At(r.g_Players[0].Cards, i, "the cards of a hand");
    const bool faceDown = kittyTrumpFaceDown && SameFace(entry.Value, r.g_lKittyTrumpCard);
    ShowCardFace(ctx, 0, entry.Slot, faceDown ? kCardBackFace : FaceCode(entry.Value));
    ui::Element& picture = HandPicture(ctx, i);
    ctx.MainForm.bringToFront(picture);
    picture.visible = true;
    picture.enabled = true;
  }
  // A long hand reaches under the room strip; keep the strip readable over it.
  if (n >= 10) {
    MainFormModel& form = ctx.MainForm;
    for (ui::Element* element : {&form.imgLocation, &form.Location, &form.imgword1, &form.imgword2})
      form.bringToFront(*element);
  }
}

}  // namespace

double HandRowLeft(const TableContext& ctx, int place) {
  const double step = ctx.table.g_fScaleX == 1.0f ? 0.22 : 0.19;
  return ctx.table.g_iHandLeft + place * step * ctx.MainForm.cardImage0[0].width;
}

void LayOutHand(TableContext& ctx, int n) {
  for (int i = 0; i < n; ++i) {
    ui::Element& picture = HandPicture(ctx, i);
    picture.left = HandRowLeft(ctx, i);
    ctx.MainForm.bringToFront(picture);
  }
}

void LowerHand(TableContext& ctx) {
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
    ctx.MainForm.cardImage0[entry.Slot].top = ctx.table.g_iHandTop;
}

void SortHand(TableContext& ctx, int n) {
  NormaliseTrumpSuit(ctx.rules);
  if (n <= 0) return;
  SortAndHide(ctx, n);
  Repaint(ctx, n, false);
}

void SortHandKittyTrump(TableContext& ctx, int n) {
  NormaliseTrumpSuit(ctx.rules);
  if (n <= 0) return;
  SortAndHide(ctx, n);
  CarryTops(ctx, n, MoveKittyTrumpToFront(ctx.rules, n));
  Repaint(ctx, n, true);
  HandPicture(ctx, 0).top = ctx.table.g_iHandTop;
}

}  // namespace quorral

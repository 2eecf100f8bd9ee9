#include "table/key_focus.h"

#include <algorithm>
#include <array>
#include <vector>

#include "table/table_context.h"

namespace quorral {

namespace {

constexpr int kOfferButtons = 6;  // imgJiaoZhu 0..5; 6 and 7 only show the called card
constexpr std::array kRowOrder{KeyRow::ChatLine, KeyRow::Hand, KeyRow::Offers};

bool Pressable(const ui::Element& e) {
  return e.visible && e.enabled;
}

// The call and counter buttons on offer and the pass button, left to right as they stand.
std::vector<ui::Element*> OfferRow(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  std::vector<ui::Element*> row;
  for (int i = 0; i < kOfferButtons; ++i)
    if (Pressable(form.imgJiaoZhu[i])) row.push_back(&form.imgJiaoZhu[i]);
  if (Pressable(form.ImageGuo)) row.push_back(&form.ImageGuo);
  std::stable_sort(row.begin(), row.end(),
                   [](const ui::Element* a, const ui::Element* b) { return a->left < b->left; });
  return row;
}

bool RowTakesKeys(TableContext& ctx, KeyRow row) {
  switch (row) {
    case KeyRow::ChatLine: return Pressable(ctx.MainForm.Chat);
    case KeyRow::Hand: return HandTakesKeys(ctx);
    case KeyRow::Offers: return !OfferRow(ctx).empty();
  }
  return false;
}

// A text box (the chat line) has the keys: they are its, whatever the row says.
bool BoxHasKeys(const TableContext& ctx) {
  const ui::Element* focus = ctx.MainForm.focus;
  return focus != nullptr && focus->kind == ui::ElementKind::TextBox;
}

// The row whose keys the user is using: the chat line whenever its box has them.
KeyRow CurrentRow(const TableContext& ctx) {
  return BoxHasKeys(ctx) ? KeyRow::ChatLine : ctx.table.keyRow;
}

ui::Element& HandPicture(TableContext& ctx, int entry) {
  const HandEntry& held = HeldCards(ctx.rules.g_Players[0])[static_cast<std::size_t>(entry)];
  return ctx.MainForm.cardImage0[held.Slot];
}

}  // namespace

bool HandTakesKeys(const TableContext& ctx) {
  return !ctx.hand.g_bDealing && !HeldCards(ctx.rules.g_Players[0]).empty();
}

int FocusedHandEntry(const TableContext& ctx) {
  return CurrentRow(ctx) == KeyRow::Hand && HandTakesKeys(ctx) ? ctx.table.handKeyFocus : -1;
}

ui::Element* FocusedOffer(TableContext& ctx) {
  if (CurrentRow(ctx) != KeyRow::Offers) return nullptr;
  const std::vector<ui::Element*> row = OfferRow(ctx);
  const auto it = std::find(row.begin(), row.end(), ctx.MainForm.focus);
  return it == row.end() ? nullptr : *it;
}

bool MoveKeysToRow(TableContext& ctx, KeyRow row) {
  if (!RowTakesKeys(ctx, row)) return false;
  ctx.table.keyRow = row;
  MainFormModel& form = ctx.MainForm;
  switch (row) {
    case KeyRow::ChatLine: form.focus = &form.Chat; break;
    case KeyRow::Hand:
      // The keys leave the chat line's box; AimKeyFocus puts them on the card.
      form.focus = nullptr;
      break;
    case KeyRow::Offers: form.focus = OfferRow(ctx).front(); break;
  }
  AimKeyFocus(ctx);
  return true;
}

bool MoveKeysToNextRow(TableContext& ctx, bool backwards) {
  const auto n = static_cast<int>(kRowOrder.size());
  const auto at = static_cast<int>(std::find(kRowOrder.begin(), kRowOrder.end(), CurrentRow(ctx)) -
                                   kRowOrder.begin());
  for (int step = 1; step < n; ++step) {
    const int next = ((backwards ? at - step : at + step) % n + n) % n;
    if (MoveKeysToRow(ctx, kRowOrder[static_cast<std::size_t>(next)])) return true;
  }
  return false;
}

void MoveKeyFocusAlongRow(TableContext& ctx, int step) {
  switch (CurrentRow(ctx)) {
    case KeyRow::ChatLine: return;
    case KeyRow::Hand: {
      if (ctx.table.handKeyFocus < 0) return;
      const int last = static_cast<int>(HeldCards(ctx.rules.g_Players[0]).size()) - 1;
      ctx.table.handKeyFocus = std::clamp(ctx.table.handKeyFocus + step, 0, last);
      break;
    }
    case KeyRow::Offers: {
      const std::vector<ui::Element*> row = OfferRow(ctx);
      const auto it = std::find(row.begin(), row.end(), ctx.MainForm.focus);
      if (it == row.end()) return;
      const auto at = std::clamp(static_cast<int>(it - row.begin()) + step, 0,
                                 static_cast<int>(row.size()) - 1);
      ctx.MainForm.focus = row[static_cast<std::size_t>(at)];
      break;
    }
  }
  AimKeyFocus(ctx);
}

void AimKeyFocus(TableContext& ctx) {
  TableState& t = ctx.table;
  MainFormModel& form = ctx.MainForm;
  // A new deal starts without a focus; a shorter hand keeps it on its last card.
  if (!HandTakesKeys(ctx)) {
    t.handKeyFocus = -1;
  } else if (t.handKeyFocus >= 0) {
    t.handKeyFocus =
        std::min(t.handKeyFocus, static_cast<int>(HeldCards(ctx.rules.g_Players[0]).size()) - 1);
  }

  if (BoxHasKeys(ctx)) {
    t.keyRow = KeyRow::ChatLine;
    return;
  }
  if (t.keyRow == KeyRow::Offers) {
    const std::vector<ui::Element*> row = OfferRow(ctx);
    if (!row.empty()) {
      if (std::find(row.begin(), row.end(), form.focus) == row.end()) form.focus = row.front();
      return;
    }
    t.keyRow = KeyRow::Hand;
  }
  if (t.keyRow != KeyRow::Hand) return;
  if (!HandTakesKeys(ctx)) {
    // The keys stay with the table, on nothing, until there are cards again: typing
    // meant for the hand never lands in the chat line.
    form.focus = nullptr;
    return;
  }
  if (t.handKeyFocus < 0) t.handKeyFocus = 0;
  form.focus = &HandPicture(ctx, t.handKeyFocus);
}

}  // namespace quorral

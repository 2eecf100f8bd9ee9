#include "table/card_record_panel.h"

#include <string>
#include <vector>

#include "base/checked_index.h"
#include "rules/player_record.h"
#include "table/rank_text.h"
#include "table/table_buttons.h"
#include "table/table_context.h"

namespace quorral {

namespace {

constexpr int kTitle = 0;
constexpr int kHeading = 1;
constexpr int kFirstRowLine = 2;        // each row: its name, the cards gone, the count still out
constexpr ui::Rgb kGround{16, 48, 32};  // the status panel's, so the two read as one set
constexpr ui::Rgb kInk{250, 240, 210};
constexpr ui::Rgb kRedInk{255, 120, 100};
constexpr ui::Rgb kCountInk{255, 215, 90};
constexpr ui::Rgb kKeyFace{120, 32, 24};  // the score picture's red
constexpr ui::Rgb kKeyFaceOpen{176, 64, 40};
constexpr ui::Rgb kKeyInk{250, 225, 160};

// Base places (1024 x 768 table) of the panel: on the felt below the status panel, right of
// the left player's clock (16..97), above that player's fan and cards (from 290) and left
// of the cards of the player across (from 346).
constexpr double kBack[4] = {100, 150, 244, 136};
constexpr double kNameLeft = 104, kNameWidth = 18;
constexpr double kGoneLeft = 122, kGoneWidth = 188;
constexpr double kCountLeft = 312, kCountWidth = 30;
// The trumps' row has two lines: its group holds up to eighteen cards.
constexpr double kRowTops[kRecordGroups] = {172, 208, 226, 244, 262};
constexpr double kRowHeights[kRecordGroups] = {34, 18, 18, 18, 18};
constexpr double kKeyWidth = 44, kKeyGap = 4;

const char16_t* const kRowNames[kRecordGroups] = {u"主", u"♠", u"♥", u"♣", u"♦"};

Text SuitSign(int suit) {
  switch (suit) {
    case 8: return u"♠";
    case 4: return u"♥";
    case 2: return u"♣";
    default: return u"♦";
  }
}

bool Reduced(const TableContext& ctx) {
  return ctx.table.g_fScaleX < 1.0f;
}

// The kitty is the user's own knowledge only while the user holds it: buried by the user in
// this hand, and taken by nobody since (a counter hands it on, and a new deal forgets it).
bool UsersKittyStands(const TableContext& ctx) {
  return ctx.rules.g_iKittyPos == 0 && ctx.hand.g_iKittyCount > 0 && !ctx.hand.g_bBuryMode;
}

ui::Element& Line(TableContext& ctx, int row, int column) {
  return ctx.MainForm.labRecord[kFirstRowLine + 3 * row + column];
}

void PlaceKey(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const double sx = ctx.table.g_fScaleX;
  const ui::Element& score = form.imgJishu;
  ui::Element& face = form.labRecordKey[0];
  ui::Element& caption = form.labRecordKey[1];
  face.place(score.left + score.width + kKeyGap * sx, score.top, kKeyWidth * sx, score.height);
  face.transparentBack = false;
  face.backColor = CardRecordOpen(ctx) ? kKeyFaceOpen : kKeyFace;
  const double font = Reduced(ctx) ? 8 : 10;
  // The caption is a line of its own, set into the face, and lets the mouse through to it.
  caption.place(face.left + 8 * sx, face.top + (face.height - font * 1.8) / 2, face.width - 8 * sx,
                font * 1.8);
  caption.text = u"记牌";
  caption.fontSize = font;
  caption.bold = true;
  caption.foreColor = kKeyInk;
  caption.enabled = false;
  for (ui::Element* part : form.labRecordKey) {
    if (part->visible != score.visible) {
      part->visible = score.visible;
      if (part->visible) form.bringToFront(*part);
    }
  }
}

void PlacePanel(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const double sx = ctx.table.g_fScaleX, sy = ctx.table.g_fScaleY;
  const double font = Reduced(ctx) ? 7 : 9;
  form.labRecordBack.place(kBack[0] * sx, kBack[1] * sy, kBack[2] * sx, kBack[3] * sy);
  form.labRecordBack.transparentBack = false;
  form.labRecordBack.backColor = kGround;
  form.labRecord[kTitle].place(kNameLeft * sx, 152 * sy, 150 * sx, 18 * sy);
  form.labRecord[kHeading].place(kCountLeft * sx, 152 * sy, kCountWidth * sx, 18 * sy);
  for (int row = 0; row < kRecordGroups; ++row) {
    const double top = kRowTops[row] * sy, height = kRowHeights[row] * sy;
    Line(ctx, row, 0).place(kNameLeft * sx, top, kNameWidth * sx, height);
    Line(ctx, row, 1).place(kGoneLeft * sx, top, kGoneWidth * sx, height);
    Line(ctx, row, 2).place(kCountLeft * sx, top, kCountWidth * sx, height);
  }
  // The panel only shows: clicks and the right button's play go through to the table.
  form.labRecordBack.enabled = false;
  for (ui::Element* line : form.labRecord) {
    line->fontSize = font;
    line->foreColor = kInk;
    line->enabled = false;
  }
}

void FillPanel(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const RulesState& r = ctx.rules;
  const CardRecord record = CurrentCardRecord(ctx);
  const bool dealt = r.g_iTrumpRank != 0;
  form.labRecord[kTitle].text = u"本局记牌 · 已出";
  form.labRecord[kHeading].text = u"在外";
  form.labRecord[kTitle].bold = form.labRecord[kHeading].bold = true;
  for (int row = 0; row < kRecordGroups; ++row) {
    const auto group = static_cast<RecordGroup>(row);
    const RecordRow& cards = record[group];
    ui::Element& name = Line(ctx, row, 0);
    name.text = kRowNames[row];
    name.bold = true;
    if (group == RecordGroup::Hearts || group == RecordGroup::Diamonds) name.foreColor = kRedInk;
    ui::Element& count = Line(ctx, row, 2);
    count.foreColor = kCountInk;
    count.bold = true;
    if (cards.total == 0) {
      // The trump suit's plain row: all of its cards are in the trumps' row.
      Line(ctx, row, 1).text = u"已归主";
      count.text.clear();
      continue;
    }
    Line(ctx, row, 1).text = RecordRowText(cards, group, r.g_iTrumpRank);
    count.text = dealt ? fromUtf8(std::to_string(cards.stillOut)) : Text();
  }
}

}  // namespace

CardRecord CurrentCardRecord(const TableContext& ctx) {
  const RulesState& r = ctx.rules;
  const std::vector<CardValue> played = PlayedThisHand(r);
  std::vector<CardValue> held;
  for (const HandEntry& entry : HeldCards(r.g_Players[0])) held.push_back(entry.Value);
  // The user's play waiting for its echo is still the user's own knowledge, not out.
  for (const CardValue card : First(r.playedCards, r.playedCount, "the user's play"))
    held.push_back(card);
  RecordSight sight;
  sight.trumpRank = r.g_iTrumpRank;
  sight.trumpSuit = r.g_bTrumpSuitKnown ? r.g_iTrumpSuit : 0;
  sight.played = played;
  sight.held = held;
  if (UsersKittyStands(ctx)) sight.ownKitty = ctx.table.kittyRecord;
  return BuildCardRecord(sight);
}

Text RecordRowText(const RecordRow& row, RecordGroup group, int trumpRank) {
  Text text;
  for (const CardValue card : row.gone) {
    if (!text.empty()) text += u"  ";  // one space reads as the gap inside "10"
    const int rank = CardRank(card);
    if (rank == kBigJoker) {
      text += u"大王";
    } else if (rank == kSmallJoker) {
      text += u"小王";
    } else if (group == RecordGroup::Trumps && rank == trumpRank) {
      text += SuitSign(CardSuit(card)) + RankText(rank);
    } else {
      text += RankText(rank);
    }
  }
  return text;
}

bool CardRecordOpen(const TableContext& ctx) {
  return ctx.MainForm.labRecordBack.visible;
}

void ToggleCardRecord(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const bool open = !CardRecordOpen(ctx);
  form.labRecordBack.visible = open;
  for (ui::Element* line : form.labRecord) line->visible = open;
  if (open) {
    PlacePanel(ctx);
    FillPanel(ctx);
    form.bringToFront(form.labRecordBack);
    for (ui::Element* line : form.labRecord) form.bringToFront(*line);
  }
  PlaceKey(ctx);
}

void OnCardRecordKeyMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Move) ShowButtonsIdle(ctx);
  if (event.kind == MouseEvent::Kind::Click) ToggleCardRecord(ctx);
}

void FollowCardRecord(TableContext& ctx) {
  PlaceKey(ctx);
  if (!CardRecordOpen(ctx)) return;
  PlacePanel(ctx);
  FillPanel(ctx);
}

}  // namespace quorral

/*
 * Builds the layouts of the three result windows and drives their showing, filling and clearing.
 * The score board and the tally are readied lazily: their Load functions run before every showing
 * but do their work only once, guarded by loaded. Between showings these two windows keep their
 * lines and any dragged place. The information window is readied again at each showing. The
 * board's lines come from the hand records, for ctx.media.g_iHandNo or for a tally row. The list
 * mouse handler keeps the five tally lists scrolled and selected together. Leaving the table
 * empties both windows and zeroes ctx.media.g_curTally.
 */
#include "media/result_windows.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/checked_index.h"
#include "media/hand_records.h"
#include "media/media_context.h"
#include "media/picture_catalogue.h"
#include "media/window_conventions.h"

namespace quorral {

using ui::ElementKind;

namespace {
constexpr ui::Rgb kInk = kResultInk;

// The layout was drawn in twips.
constexpr double Px(double twips) {
  // Fifteen twips to a pixel: 480 twips become 32 pixels, and 675 become 45.
  return twips / 15.0;
}

void PlaceInTwips(ui::Element& element, double left, double top, double width, double height) {
  // All four measures are converted, so the constructors' tables can stay in the layout's twips.
  element.place(Px(left), Px(top), Px(width), Px(height));
}

// The small button that opens the replay (回放), in pixels.
void PlaceReplayButton(ui::Element& button, double left, double top, double height) {
  // Unlike the other elements, it is placed straight in pixels with a fixed width of 52. It is
  // opaque with its own light back colour.
  button.place(left, top, 52, height);
  button.text = u"回放";
  button.foreColor = kInk;
  button.transparentBack = false;
  button.backColor = ui::Rgb{238, 226, 196};
}
}  // namespace

ScoreModel::ScoreModel()
    : WindowModel("Score"),
      Tou(addFamily("Tou", 4, ElementKind::Picture)),
      ID(addFamily("ID", 4, ElementKind::Label)),
      State(addFamily("State", 8, ElementKind::ListBox)),
      Image1(addFamily("Image1", 2, ElementKind::Picture)),
      lbReplay(add("lbReplay", 0, ElementKind::Label)) {
  caption = u"战绩板";
  width = 660;
  height = 480;
  background = design::kScoreBoard;
  // The left edges of the four columns, in twips. Column i holds position i's face, name,
  // settlement list and final result list.
  const double touLefts[4] = {120, 2520, 4920, 7320};
  const double idLefts[4] = {840, 3240, 5640, 8040};
  const double stateLefts[8] = {120, 2400, 4860, 7260, 120, 2460, 4860, 7290};
  const double stateWidths[8] = {2205, 2325, 2325, 2235, 2235, 2325, 2295, 2235};
  for (int i = 0; i < 4; ++i) {
    PlaceInTwips(Tou[i], touLefts[i], 480, 675, 615);
    Tou[i].stretch = true;
    PlaceInTwips(ID[i], idLefts[i], 600, 1500, 300);
    // u'0' + i gives the position's digit, so the names read 玩家0 to 玩家3.
    ID[i].text = u"玩家" + Text(1, static_cast<char16_t>(u'0' + i));
    ID[i].foreColor = kScoreNameColour;
  }
  for (int i = 0; i < 8; ++i) {
    // Lists 4..7 stand below the settlement lists. The settlement lists start 84 px down and are
    // 326 px tall. The final lists start 420 px down (422 for the last) and are 50 px tall.
    const bool final = i >= 4;
    PlaceInTwips(State[i], stateLefts[i], final ? (i == 7 ? 6330 : 6300) : 1260, stateWidths[i],
                 final ? 750 : 4890);
    State[i].foreColor = kInk;
  }
  PlaceInTwips(Image1[0], 8880, 120, 375, 375);
  PlaceInTwips(Image1[1], 9240, 120, 375, 375);
  // These are pixels, not twips: 520 px from the left, 10 down, 20 tall.
  PlaceReplayButton(lbReplay, 520, 10, 20);
}

HeroModel::HeroModel()
    : WindowModel("Hero"),
      Label1(add("Label1", 0, ElementKind::Label)),
      Num(add("Num", 0, ElementKind::ListBox)),
      Tou(addFamily("Tou", 4, ElementKind::Picture)),
      ID(addFamily("ID", 4, ElementKind::Label)),
      Grade(addFamily("Grade", 4, ElementKind::ListBox)),
      Label2(add("Label2", 0, ElementKind::Label)),
      sunScore(addFamily("sunScore", 4, ElementKind::Label)),
      Image1(addFamily("Image1", 2, ElementKind::Picture)),
      lbReplay(add("lbReplay", 0, ElementKind::Label)) {
  caption = u"英雄榜";
  width = 660;
  height = 460;
  background = design::kTally;
  PlaceInTwips(Label1, 720, 480, 900, 300);
  Label1.text = u"局 数";
  // The hand-number list stands at the left, 1815 twips (121 px) wide, and the four result lists
  // follow in columns to its right.
  PlaceInTwips(Num, 120, 1080, 1815, 4650);
  PlaceInTwips(Label2, 480, 6120, 1500, 375);
  Label2.text = u"输赢总分：";
  const double touLefts[4] = {2040, 3960, 5880, 7920};
  const double idLefts[4] = {2640, 4560, 6480, 8520};
  const double gradeLefts[4] = {2040, 3960, 5880, 7890};
  const double sumLefts[4] = {2160, 4080, 6000, 8040};
  for (int i = 0; i < 4; ++i) {
    PlaceInTwips(Tou[i], touLefts[i], 360, 615, 615);
    Tou[i].stretch = true;
    PlaceInTwips(ID[i], idLefts[i], 480, 1200, 300);
    ID[i].text = u"玩家" + Text(1, static_cast<char16_t>(u'0' + i));
    // All five lists share their top, so that each row reads across as one hand.
    PlaceInTwips(Grade[i], gradeLefts[i], 1080, 1800, 4650);
    PlaceInTwips(sunScore[i], sumLefts[i], 6120, 1695, 375);
  }
  // This runs after every element is added, so all of them take the result ink, the names
  // included. The score board's names keep kScoreNameColour instead.
  for (ui::Element& element : elements()) element.foreColor = kInk;
  PlaceInTwips(Image1[0], 9000, 120, 375, 255);
  PlaceInTwips(Image1[1], 9360, 120, 375, 255);
  // Above the right player's face, which starts 24 down.
  PlaceReplayButton(lbReplay, 540, 6, 17);
}

InformationModel::InformationModel()
    : WindowModel("Information"), Inf(addFamily("Inf", 9, ElementKind::Label)) {
  width = 260;
  height = 336;  // the last of the nine rows ends 316 down
  background = design::kInformation;
  const char16_t* const captionTexts[9] = {u"玩家昵称", u"性    别", u"所 在 地",
                                           u"积    分", u"信 用 度", u"登录次数",
                                           u"掉线次数", u"胜场次数", u"败场次数"};
  for (int k = 0; k < 9; ++k) {
    // The nine caption labels are added one by one, named Label1 to Label9. captions keeps a
    // pointer to each, so they can be reached by index.
    ui::Element& label = add("Label" + std::to_string(k + 1), 0, ElementKind::Label);
    // Row k sits 600 + 480k twips down, which is 40 + 32k pixels: row 0 at 40, row 8 at 296. Each
    // value shares its row at 1920 twips (128 px) from the left.
    PlaceInTwips(label, 345, 600 + 480 * k, 1500, 300);
    label.text = captionTexts[k];
    label.foreColor = kInk;
    captions[k] = &label;
    PlaceInTwips(Inf[k], 1920, 600 + 480 * k, 1800, 300);
    Inf[k].fontSize = 12;
    Inf[k].transparentBack = true;
    Inf[k].foreColor = kInk;
  }
}

namespace {

// Where the information window stands beside each avatar, as fractions of the table area.
constexpr double kInformationTopOthers = 0.11;
// The user's own window stands lower than the others', at 0.42 of the table height, or at 0.3 on
// the reduced table.
constexpr double kInformationTopUser = 0.42;
constexpr double kInformationTopUserReduced = 0.3;

Text Decimal(double number) {
  char text[32];
  // "%.0f" prints no fraction and rounds, so 12.6 gives "13" and every profile number shows as a
  // whole number.
  std::snprintf(text, sizeof text, "%.0f", number);
  return fromUtf8(text);
}

// The first showing of a result window puts it over the middle of the table area, counted
// from the table window's corner: the table window's own place is not added here, only
// by the table buttons, which centre the window before each showing of theirs.
void PlaceOverTableArea(MediaContext& ctx, ui::WindowModel& window) {
  const ui::Element& table = ctx.MainForm.Pic1;
  // Example: a table area 800 wide at left 20, with the board's 660, gives 20 + 70 = 90. A window
  // wider than the area starts left of the area's own edge.
  window.left = table.left + (table.width - window.width) / 2;
  window.top = table.top + (table.height - window.height) / 2;
}

void LoadScoreBoard(MediaContext& ctx) {
  ScoreModel& board = ctx.Score;
  // The translucency and this first placement happen once. Later showings leave the window where
  // it stood, a drag included.
  if (board.loaded) return;
  board.loaded = true;
  MakeTranslucent(ctx, board);
  PlaceOverTableArea(ctx, board);
}

void LoadTally(MediaContext& ctx) {
  HeroModel& tally = ctx.Hero;
  if (tally.loaded) return;
  tally.loaded = true;
  MakeTranslucent(ctx, tally);
  // minimised is cleared as the tally is first readied, so its first showing is at full size.
  tally.minimised = false;
  PlaceOverTableArea(ctx, tally);
  // The latest hands in view. The hand list scrolls with the results, so that each row
  // still reads across as one hand.
  for (ui::Element* list : tally.Grade)
    if (!list->rows.empty()) list->topRow = static_cast<int>(list->rows.size()) - 1;
  // The hand numbers are scrolled to their last row like the result lists, so they stay level with
  // their results. An empty list keeps its top row rather than taking -1.
  if (!tally.Num.rows.empty()) tally.Num.topRow = static_cast<int>(tally.Num.rows.size()) - 1;
}

// The five lists of the tally, the hand numbers first.
std::array<ui::Element*, 5> TallyLists(HeroModel& tally) {
  // Num comes first, then the four Grade lists in position order. OnTallyListMouse copies between
  // all five.
  return {&tally.Num, &tally.Grade[0], &tally.Grade[1], &tally.Grade[2], &tally.Grade[3]};
}

void LoadInformation(MediaContext& ctx) {
  InformationModel& info = ctx.Information;
  // There is no loaded guard, so this runs at every showing. Each value label's width is
  // recomputed: with the window's 260 and a left of 128, it becomes 260 - 128 - 12 = 120 px.
  MakeTranslucent(ctx, info);
  for (ui::Element* value : info.Inf) {
    // Sized to its text: the core measures no text, so the label reaches the window's
    // inner edge, where its longest text still shows.
    value->width = info.width - value->left - 12;
    value->fontSize = 12;
    value->transparentBack = true;
  }
}

}  // namespace

void ToggleScoreBoard(MediaContext& ctx) {
  ScoreModel& board = ctx.Score;
  // Loading first gives a board that was never shown its translucency and first place before it is
  // centred.
  LoadScoreBoard(ctx);
  // A second press hides the board and leaves its lines as they are.
  if (board.visible) {
    board.visible = false;
    return;
  }
  // Every opening by the button refills the lines with the latest hand, g_iHandNo, replacing any
  // earlier hand a double-click showed. The hand is recorded in shownHandNo for the replay button.
  LoadHandRecord(ctx, ctx.media.g_iHandNo, board.State);
  board.shownHandNo = ctx.media.g_iHandNo;
  // The board is centred at each opening by the button, so a drag lasts only until it is hidden
  // and reopened this way.
  CentreOverTable(ctx, board);
  board.visible = true;
}

void HideScoreBoard(MediaContext& ctx) {
  ctx.Score.visible = false;
}

void ToggleTally(MediaContext& ctx) {
  HeroModel& tally = ctx.Hero;
  LoadTally(ctx);
  if (tally.visible) {
    tally.visible = false;
    return;
  }
  // Like the board, the tally is centred before each showing. The lists' top rows were set only at
  // the first load.
  CentreOverTable(ctx, tally);
  tally.visible = true;
}

void HideTally(MediaContext& ctx) {
  ctx.Hero.visible = false;
}

void ShowEarlierHand(MediaContext& ctx, int row) {
  LoadScoreBoard(ctx);
  // Row r loads hand r + 1, so row 0 is hand 1. A row of -1 keeps the lines and the shownHandNo
  // the board already had.
  if (row >= 0) {
    LoadHandRecord(ctx, row + 1, ctx.Score.State);
    ctx.Score.shownHandNo = row + 1;
  }
  // The board is not centred: it shows where it last stood, or over the table area if this is its
  // first showing.
  ctx.Score.visible = true;
}

void ShowPlayerInformation(MediaContext& ctx, int position, bool reducedTable) {
  InformationModel& info = ctx.Information;
  // While the window is up, no other avatar's profile replaces it; the window must be hidden
  // first.
  if (info.visible) return;
  const PlayerProfile& profile = At(ctx.seating.profiles, position, "the player profiles");
  // A seat whose profile has no display name shows no window.
  if (profile.displayName.empty()) return;
  LoadInformation(ctx);

  // The nine values follow the captions' order. A nonzero sex reads 男 and zero reads 女; the
  // numbers go through Decimal.
  const Text values[9] = {profile.displayName,
                          profile.sex != 0 ? Text(u"男") : Text(u"女"),
                          profile.location,
                          Decimal(profile.score),
                          Decimal(profile.credit),
                          Decimal(profile.logins),
                          Decimal(profile.disconnections),
                          Decimal(profile.wins),
                          Decimal(profile.losses)};
  for (int k = 0; k < 9; ++k) info.Inf[k].text = values[k];

  const MainFormModel& form = ctx.MainForm;
  const ui::Element& table = form.Pic1;
  // These places include the main form's own corner, unlike the first placement of the board and
  // the tally.
  if (position == 0) {
    // The window stands at the table's left edge. Its top is a fraction of the height: a table 500
    // tall gives 210 down, or 150 on the reduced table.
    info.left = form.left + table.left;
    info.top = form.top + table.top +
               (reducedTable ? kInformationTopUserReduced : kInformationTopUser) * table.height;
  } else {
    // The three others in thirds of the table's width, from the left.
    info.left = form.left + table.left + std::floor((position - 1) * table.width / 3);
    info.top = form.top + table.top + kInformationTopOthers * table.height;
  }
  info.visible = true;
}

void HidePlayerInformation(MediaContext& ctx) {
  ctx.Information.visible = false;
}

void ClearTallyTotals(MediaContext& ctx) {
  // The totals' labels are left blank rather than showing 0.
  for (ui::Element* total : ctx.Hero.sunScore) total->text.clear();
}

void ClearResultWindows(MediaContext& ctx) {
  HeroModel& tally = ctx.Hero;
  ScoreModel& board = ctx.Score;
  // Only content is removed. The places, the loaded flags and shownHandNo stay, so the next
  // showing skips the first placement.
  tally.Num.clearRows();
  for (int i = 0; i < 4; ++i) {
    tally.Tou[i].pictureId = 0;
    tally.ID[i].text.clear();
    tally.Grade[i].clearRows();
    board.Tou[i].pictureId = 0;
    board.ID[i].text.clear();
    board.State[i].clearRows();
    board.State[i + 4].clearRows();
    // g_curTally is indexed by position 0..3, like the columns being cleared.
    ctx.media.g_curTally[static_cast<std::size_t>(i)] = 0;
  }
  // The totals read 0 now: their captions go with them.
  ClearTallyTotals(ctx);
  tally.visible = false;
  board.visible = false;
}

void OnScoreBoardBackgroundMouse(MediaContext& ctx, const MouseEvent& event) {
  // Only a press starts the drag, and the pressed button is passed on with it.
  if (event.kind == MouseEvent::Kind::Down) DragByBackground(ctx.Score, event.button);
}

void OnScoreBoardCloseMouse(MediaContext& ctx, const MouseEvent& event) {
  // The board closes on a full click, not on the press, for either corner picture.
  if (event.kind == MouseEvent::Kind::Click) HideScoreBoard(ctx);
}

void OnTallyCloseMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Click) HideTally(ctx);
}

void OnTallyListMouse(MediaContext& ctx, const MouseEvent& event) {
  HeroModel& tally = ctx.Hero;
  // The event's family name picks the list: "Num" is the hand list, and any other name is the
  // Grade list at event.index.
  const ui::Element& list = event.family == "Num" ? tally.Num : tally.Grade[event.index];
  switch (event.kind) {
    case MouseEvent::Kind::Click:
      for (ui::Element* other : TallyLists(tally)) {
        // The clicked list's state is copied to all five, itself included, so one row stays
        // selected across the hand number and the four results.
        other->selected = list.selected;
        other->topRow = list.topRow;
      }
      return;
    case MouseEvent::Kind::Scroll:
      // A scroll copies only the top row, so each list keeps its selection.
      for (ui::Element* other : TallyLists(tally)) other->topRow = list.topRow;
      return;
    // The selected row, -1 when there is none, goes to ShowEarlierHand, which then shows the board
    // as it stands.
    case MouseEvent::Kind::DoubleClick: ShowEarlierHand(ctx, list.selected); return;
    // These kinds change nothing. Every kind is handled, so the switch needs no default.
    case MouseEvent::Kind::Move:
    case MouseEvent::Kind::Down:
    case MouseEvent::Kind::Up: return;
  }
}

}  // namespace quorral

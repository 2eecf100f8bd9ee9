#include "media/pop_up_windows.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/checked_index.h"
#include "media/hand_records.h"
#include "media/media_context.h"
#include "media/phrases.h"
#include "media/window_conventions.h"

namespace quorral {

void ToggleSoundSettings(MediaContext& ctx) {
  VosSetModel& window = ctx.VosSet;
  LoadSoundSettings(ctx);
  if (window.visible) {
    window.visible = false;
    return;
  }
  // At the lower right of the table area.
  const MainFormModel& form = ctx.MainForm;
  const ui::Element& table = form.Pic1;
  window.left = form.left + table.left + table.width - 1.1 * window.width;
  window.top = form.top + table.top + table.height - 1.35 * window.height;
  window.visible = true;
}
void HideSoundSettings(MediaContext& ctx) {
  ctx.VosSet.visible = false;
}

namespace {

// Where the information window stands beside each avatar, as fractions of the table area.
constexpr double kInformationTopOthers = 0.11;
constexpr double kInformationTopUser = 0.42;
constexpr double kInformationTopUserReduced = 0.3;

// Where the chat windows stand: fractions of the table area from its top-left corner. Both
// open in the upper right of the table, below the players' strip and left of the trump
// display: the hand, the play, call and pass buttons and the bury button all stand in the
// lower part, from the call row down, and the user acts on them while chatting.
struct ChatWindowPlace {
  double left, top;
};
constexpr ChatWindowPlace kChatPlace{0.57, 0.13};
constexpr ChatWindowPlace kChatPlaceReduced{0.47, 0.13};
constexpr ChatWindowPlace kPhrasesPlace = kChatPlace;
constexpr ChatWindowPlace kPhrasesPlaceReduced = kChatPlaceReduced;

// The layout's rule: a table area smaller than 1024 x 768 is the reduced table.
bool ReducedTable(const MediaContext& ctx) {
  const ui::Element& table = ctx.MainForm.Pic1;
  return table.width < 1024 || table.height < 768;
}

void PlaceOverTableAt(MediaContext& ctx, ui::WindowModel& window, ChatWindowPlace full,
                      ChatWindowPlace reduced) {
  const MainFormModel& form = ctx.MainForm;
  const ChatWindowPlace place = ReducedTable(ctx) ? reduced : full;
  window.left = std::floor(form.left + form.Pic1.left + place.left * form.Pic1.width);
  window.top = std::floor(form.top + form.Pic1.top + place.top * form.Pic1.height);
}

// The entries of a phrase list; an empty entry (a missing key, an empty section) is left
// out, since a double-click on it would send an empty phrase.
void FillPhraseList(ui::Element& list, const std::vector<Text>& entries) {
  list.clearRows();
  for (const Text& entry : entries)
    if (!entry.empty()) list.addRow(entry);
}

void LoadQuickPhrases(MediaContext& ctx) {
  HuifuModel& window = ctx.huifu;
  if (window.loaded) return;
  window.loaded = true;
  MakeTranslucent(ctx, window);
  const QuickPhraseLists lists = ReadQuickPhrases(ctx);
  FillPhraseList(window.List1, lists.List1);
  FillPhraseList(window.List2, lists.List2);
}

void ShowQuickPhrases(MediaContext& ctx) {
  HuifuModel& window = ctx.huifu;
  LoadQuickPhrases(ctx);
  HideChatWindow(ctx);
  window.List1.visible = true;
  window.List2.visible = false;
  MakeTopMost(window);
  PlaceOverTableAt(ctx, window, kPhrasesPlace, kPhrasesPlaceReduced);
  window.visible = true;
}

Text Decimal(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", number);
  return fromUtf8(text);
}

// The first showing of a result window puts it over the middle of the table area, counted
// from the table window's corner: the table window's own place is not added here, only
// by the table buttons, which centre the window before each showing of theirs.
void PlaceOverTableArea(MediaContext& ctx, ui::WindowModel& window) {
  const ui::Element& table = ctx.MainForm.Pic1;
  window.left = table.left + (table.width - window.width) / 2;
  window.top = table.top + (table.height - window.height) / 2;
}

void LoadScoreBoard(MediaContext& ctx) {
  ScoreModel& board = ctx.Score;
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
  tally.minimised = false;
  PlaceOverTableArea(ctx, tally);
  // The latest hands in view. The hand list scrolls with the results, so that each row
  // still reads across as one hand.
  for (ui::Element* list : tally.Grade)
    if (!list->rows.empty()) list->topRow = static_cast<int>(list->rows.size()) - 1;
  if (!tally.Num.rows.empty()) tally.Num.topRow = static_cast<int>(tally.Num.rows.size()) - 1;
}

// The five lists of the tally, the hand numbers first.
std::array<ui::Element*, 5> TallyLists(HeroModel& tally) {
  return {&tally.Num, &tally.Grade[0], &tally.Grade[1], &tally.Grade[2], &tally.Grade[3]};
}

void LoadInformation(MediaContext& ctx) {
  InformationModel& info = ctx.Information;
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

void ToggleChatWindow(MediaContext& ctx) {
  if (ctx.Talk.visible) {
    HideChatWindow(ctx);
    return;
  }
  ShowChatWindow(ctx);
}

void ShowChatWindow(MediaContext& ctx) {
  TalkModel& window = ctx.Talk;
  if (!window.loaded) {
    window.loaded = true;
    MakeTranslucent(ctx, window);
  }
  MakeTopMost(window);
  PlaceOverTableAt(ctx, window, kChatPlace, kChatPlaceReduced);
  window.visible = true;
}

void HideChatWindow(MediaContext& ctx) {
  ctx.Talk.visible = false;
}

void ToggleQuickPhrases(MediaContext& ctx) {
  if (ctx.Talk.visible) {
    ShowQuickPhrases(ctx);  // in the chat window's place
    return;
  }
  if (ctx.huifu.visible && ctx.huifu.List1.visible) {
    HideQuickPhrases(ctx);
    return;
  }
  ShowQuickPhrases(ctx);
}

void HideQuickPhrases(MediaContext& ctx) {
  ctx.huifu.visible = false;
}

void OnChatWindowMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.family == "Label1") {
    if (event.kind == MouseEvent::Kind::Click) HideChatWindow(ctx);
  } else if (event.family == "window" && event.kind == MouseEvent::Kind::Down) {
    DragByBackground(ctx.Talk, event.button);
  }
}

void OnQuickPhrasesWindowMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.family == "Label1") {
    if (event.kind == MouseEvent::Kind::Click) HideQuickPhrases(ctx);
  } else if (event.family == "window" && event.kind == MouseEvent::Kind::Down) {
    DragByBackground(ctx.huifu, event.button);
  }
}

void ToggleScoreBoard(MediaContext& ctx) {
  ScoreModel& board = ctx.Score;
  LoadScoreBoard(ctx);
  if (board.visible) {
    board.visible = false;
    return;
  }
  LoadHandRecord(ctx, ctx.media.g_iHandNo, board.State);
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
  CentreOverTable(ctx, tally);
  tally.visible = true;
}

void HideTally(MediaContext& ctx) {
  ctx.Hero.visible = false;
}

void ShowEarlierHand(MediaContext& ctx, int row) {
  LoadScoreBoard(ctx);
  if (row >= 0) LoadHandRecord(ctx, row + 1, ctx.Score.State);
  ctx.Score.visible = true;
}

void ShowPlayerInformation(MediaContext& ctx, int position, bool reducedTable) {
  InformationModel& info = ctx.Information;
  if (info.visible) return;
  const PlayerProfile& profile = At(ctx.seating.profiles, position, "the player profiles");
  if (profile.displayName.empty()) return;
  LoadInformation(ctx);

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
  if (position == 0) {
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
  for (ui::Element* total : ctx.Hero.sunScore) total->text.clear();
}

void ClearResultWindows(MediaContext& ctx) {
  HeroModel& tally = ctx.Hero;
  ScoreModel& board = ctx.Score;
  tally.Num.clearRows();
  for (int i = 0; i < 4; ++i) {
    tally.Tou[i].pictureId = 0;
    tally.ID[i].text.clear();
    tally.Grade[i].clearRows();
    board.Tou[i].pictureId = 0;
    board.ID[i].text.clear();
    board.State[i].clearRows();
    board.State[i + 4].clearRows();
    ctx.media.g_curTally[static_cast<std::size_t>(i)] = 0;
  }
  // The totals read 0 now: their captions go with them.
  ClearTallyTotals(ctx);
  tally.visible = false;
  board.visible = false;
}

void OnScoreBoardBackgroundMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Down) DragByBackground(ctx.Score, event.button);
}

void OnScoreBoardCloseMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Click) HideScoreBoard(ctx);
}

void OnTallyCloseMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Click) HideTally(ctx);
}

void OnTallyListMouse(MediaContext& ctx, const MouseEvent& event) {
  HeroModel& tally = ctx.Hero;
  const ui::Element& list = event.family == "Num" ? tally.Num : tally.Grade[event.index];
  switch (event.kind) {
    case MouseEvent::Kind::Click:
      for (ui::Element* other : TallyLists(tally)) {
        other->selected = list.selected;
        other->topRow = list.topRow;
      }
      return;
    case MouseEvent::Kind::Scroll:
      for (ui::Element* other : TallyLists(tally)) other->topRow = list.topRow;
      return;
    case MouseEvent::Kind::DoubleClick: ShowEarlierHand(ctx, list.selected); return;
    case MouseEvent::Kind::Move:
    case MouseEvent::Kind::Down:
    case MouseEvent::Kind::Up: return;
  }
}

}  // namespace quorral

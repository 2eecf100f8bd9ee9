#pragma once
// The windows that show results and people rather than cards, with what opens, closes and
// fills them: the score board of one hand ("战绩板"), the running tally of every hand since
// the user sat down ("英雄榜") and the profile of the player whose face the mouse rests on.
// The settlement writes the board and the tally, the seat handlers their faces and names.
// Places are in pixels of the window (the layout was drawn in twips: 15 to a pixel).
#include <array>

#include "base/input.h"
#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// The ink of the result windows' texts.
inline constexpr ui::Rgb kResultInk{90, 30, 20};
// The score board's player names (&H80FFFF), pale on its dark band.
inline constexpr ui::Rgb kScoreNameColour{255, 255, 128};

// "战绩板": one column per table position.
class ScoreModel : public ui::WindowModel {
 public:
  ScoreModel();
  ui::Family Tou;     // 0..3: the faces
  ui::Family ID;      // 0..3: the names
  ui::Family State;   // 0..3: the settlement lines; 4..7: the final results of 0..3
  ui::Family Image1;  // 0..1: both close the board
  // "回放": the replay of the hand shown, the hand of the tally the board shows (0: none).
  ui::Element& lbReplay;
  int shownHandNo = 0;
  // Made translucent and placed at its first showing; after that only shown and hidden,
  // so it keeps its place (a drag included) and its lines.
  bool loaded = false;
};

// "英雄榜": one row per finished hand, the running totals beneath.
class HeroModel : public ui::WindowModel {
 public:
  HeroModel();
  ui::Element& Label1;  // "局 数"
  ui::Element& Num;     // the hand numbers, padded to 12 characters
  ui::Family Tou;
  ui::Family ID;
  ui::Family Grade;     // 0..3: each position's result of each hand
  ui::Element& Label2;  // "输赢总分："
  ui::Family sunScore;  // 0..3: the running totals
  ui::Family Image1;    // 0..1: both close the tally
  bool loaded = false;  // as the score board's
  // "回放": the replay of the selected hand, else the latest.
  ui::Element& lbReplay;
};

// The profile of one player: nine caption labels and nine values.
class InformationModel : public ui::WindowModel {
 public:
  InformationModel();
  std::array<ui::Element*, 9> captions{};  // Label1 .. Label9
  ui::Family Inf;                          // 0..8: the values
};

// Table button 5: the latest hand's lines from the hand records, centred; or hidden.
void ToggleScoreBoard(MediaContext& ctx);
void HideScoreBoard(MediaContext& ctx);
// Table button 6: centred, or hidden when shown.
void ToggleTally(MediaContext& ctx);
void HideTally(MediaContext& ctx);
// A double-click on a row of the tally: the board of that hand (row r is hand r + 1) from
// the hand records, shown where the board last stood; with no row selected (-1) the board
// shows what it held.
void ShowEarlierHand(MediaContext& ctx, int row);

// The mouse over an avatar: the player at that screen position, when the seat has one and
// the window is not already up, beside the avatar (its places differ on the reduced table).
void ShowPlayerInformation(MediaContext& ctx, int position, bool reducedTable);
void HidePlayerInformation(MediaContext& ctx);

// The login: the tally's four running totals show nothing until the first hand is settled.
void ClearTallyTotals(MediaContext& ctx);
// Leaving the table: every face, name and list of the score board and the tally emptied,
// the running totals back to 0, both windows hidden.
void ClearResultWindows(MediaContext& ctx);

// The score board: a left press on its background drags it; a click on either corner
// picture (Image1) puts it away.
void OnScoreBoardBackgroundMouse(MediaContext& ctx, const MouseEvent& event);
void OnScoreBoardCloseMouse(MediaContext& ctx, const MouseEvent& event);
// The tally: a click on either corner picture puts it away. A click on the hand list
// (Num) or a result list (Grade) gives the other four lists its selected row and top
// row, a scroll its top row; a double-click shows the board of the selected hand.
void OnTallyCloseMouse(MediaContext& ctx, const MouseEvent& event);
void OnTallyListMouse(MediaContext& ctx, const MouseEvent& event);
}  // namespace quorral

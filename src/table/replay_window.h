#pragma once
// The replay window (回放): a finished hand trick by trick, laid out as the table's trick
// area, with the user's hand as it stood at each trick, and the hands of the replay file
// to choose from. Opened from the running tally and from the score board.
#include "base/input.h"
#include "base/window_model.h"

namespace quorral {
struct TableContext;

inline constexpr int kReplayPlayCards = 18;  // card pictures per position

class ReplayModel : public ui::WindowModel {
 public:
  ReplayModel();
  ui::Element& lstHands;  // the hands of the file, the newest last
  ui::Family lbName;      // 0..3: the player at each table position
  ui::Family cardPlay0;   // the cards each position played in the trick shown
  ui::Family cardPlay1;
  ui::Family cardPlay2;
  ui::Family cardPlay3;
  ui::Family lbThrow;     // 0..3: "甩牌失败" under a failed throw
  ui::Family handCard;    // the user's hand when the trick opened
  ui::Element& lbTrick;   // "第 3 / 13 墩"
  ui::Element& lbPoints;  // "得分：35"
  ui::Element& lbTrump;   // the rank played and the trump
  ui::Element& lbResult;  // after the last trick: the total and the user's coins
  ui::Element& lbNotice;  // a damaged or foreign replay file, named; or no hand yet
  ui::Family cmdStep;     // 0 上一墩, 1 下一墩, 2 到最后
  ui::Family Image1;      // 0..1: both put the window away

  const ui::Family& plays(int position) const;
};

// Reads the replay file if this run has not yet (a fault: the notice, the file ignored).
void EnsureReplaysRead(TableContext& ctx);

// Opens the window on hand `handNo` of the tally (the hand the tally or the board
// shows), or on the newest hand when that hand was not recorded; its first trick shown.
void OpenReplay(TableContext& ctx, int handNo);
void HideReplay(TableContext& ctx);

// Stepping: one trick back, one forward, to the last trick and the result.
void ReplayStepBack(TableContext& ctx);
void ReplayStepForward(TableContext& ctx);
void ReplayToEnd(TableContext& ctx);
// Shows hand `index` of the file (0: the oldest) from its first trick.
void ChooseReplayHand(TableContext& ctx, int index);

// Mouse input of the window: the three step buttons, the chooser, the corner pictures,
// and a left press on the background drags it.
void OnReplayMouse(TableContext& ctx, const MouseEvent& event);

}  // namespace quorral

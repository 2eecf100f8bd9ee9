#pragma once
// The small windows over the table that tell the user something or ask one question:
// the exit confirmation, the leave notice, the wait notice and the hand-details panel
// (the illegal-play notice is in notices.h). Their models live in the media context;
// the Qt layer draws them like the table window.
#include "base/text.h"
#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// "退出": are you sure you want to leave the table?
class FrmExitModel : public ui::WindowModel {
 public:
  FrmExitModel();
  ui::Element& Label1;     // "您真的要退出吗？"
  ui::Element& Label2;     // the penalty warning, only during a hand
  ui::Element& pbCloseMe;  // OK
  ui::Element& pbCancel;   // Cancel
};

// "退出": the table is over for this user (a player left, coins ran out, the table closed).
class FrmOtherExitModel : public ui::WindowModel {
 public:
  FrmOtherExitModel();
  ui::Element& Label1;  // set by the opener
  ui::Element& imgOK;
  ui::Element& imgCancel;
};

// "提示": please wait (for a call, a counter, a burial).
class FrmTishiModel : public ui::WindowModel {
 public:
  FrmTishiModel();
  ui::Family lbTishi;  // two lines
};

// The hand-details panel: six values over a background that carries their captions.
class FrmMingXiModel : public ui::WindowModel {
 public:
  FrmMingXiModel();
  // 0 our level, 1 their level, 2 points won, 3 counters, 4 the dealer, 5 who showed trump
  ui::Family lbMingXi;
};

// The wait notice with its two lines (an empty text hides a line), top-most and centred.
// A click anywhere on it closes it.
void ShowWaitNotice(MediaContext& ctx, const Text& firstLine, const Text& secondLine);
void HideWaitNotice(MediaContext& ctx);

// The exit confirmation, translucent and centred; the penalty warning shows only when
// asked for.
void ShowExitDialog(MediaContext& ctx, bool warnOfPenalty);
// The same, warning of the penalty when leaving now costs it: a hand is running and the
// user plays in it (a spectator loses nothing).
void ShowExitDialog(MediaContext& ctx);
void CloseExitDialog(MediaContext& ctx);

// The leave notice: the table is over for this user, for the reason in the text. OK
// leaves the table, Cancel keeps it on screen.
void ShowLeaveNotice(MediaContext& ctx, const Text& text);
void CloseLeaveNotice(MediaContext& ctx);

// The hand-details panel, centred over the table while the mouse is over the score
// picture.
void ShowHandDetailsPanel(MediaContext& ctx);
void HideHandDetailsPanel(MediaContext& ctx);
}  // namespace quorral

/*
 * Routes the mouse over the table buttons, the bare table, the bars, the phrase pictures, the
 * avatars and the score picture to the windows they open or hide. The hover look of each table
 * button is kept in g_bButtonHover. A move loads the hover picture once and sets the flag.
 * ShowButtonsIdle and ShowOtherButtonsIdle load the normal picture back only where the flag is
 * set, then clear it, so a picture is reloaded only when its look changes. TableButtonPicture maps
 * a button and its hover state to an entry of the buttons' picture table.
 */
#include "table/table_buttons.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/checked_index.h"
#include "media/dialogs.h"
#include "media/picture_loader.h"
#include "media/pop_up_windows.h"
#include "table/hand_selection.h"
#include "table/play_buttons.h"
#include "table/table_context.h"
#include "table/window_frame.h"

namespace quorral {

namespace {

// Picture numbers of the two phrase pictures, normal and under the mouse; index 0 is imgword1 and
// 1 is imgword2.
constexpr int kPhraseNormal[] = {516, 517};
constexpr int kPhraseHover[] = {518, 519};

// Only pages on the web go to the browser: never a local file or another program's scheme.
bool IsWebAddress(std::string address) {
  std::transform(address.begin(), address.end(), address.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return address.starts_with("http://") || address.starts_with("https://");
}

// Button 4: the table goes to the task bar with every window over it.
void HideTableWindow(TableContext& ctx) {
  ctx.MainForm.minimised = true;
  HideTally(ctx);
  HideScoreBoard(ctx);
  HideChatWindow(ctx);
  HideSoundSettings(ctx);
  HideQuickPhrases(ctx);
}

void HideHoverWindows(TableContext& ctx) {
  HidePlayerInformation(ctx);
  HideHandDetailsPanel(ctx);
}

}  // namespace

int TableButtonPicture(const TableContext& ctx, int button, bool hover) {
  // Each button has a normal entry and a hover entry, and entries 6 and 7 after button 2 are kept
  // for the continue look. So button 1 gives 2, button 3 gives 8 and button 8 gives 18, and hover
  // adds one.
  int entry = button <= 2 ? 2 * button : 2 * button + 2;
  if (button == kStartButton && !ctx.table.readyShowsStart) entry = 6;  // the continue look
  if (hover) ++entry;
  return At(ctx.media.pictures.buttons, entry, "the table buttons' pictures");
}

void OnTableButtonMouse(TableContext& ctx, const MouseEvent& event) {
  const int i = event.index;
  if (event.kind == MouseEvent::Kind::Move) {
    // At checks the index against the nine flags. A move while the flag is already set changes
    // nothing, so the hover picture loads once each time the mouse enters.
    bool& hover = At(ctx.table.g_bButtonHover, i, "the table buttons");
    if (hover) return;
    // Passing this button's own element leaves its flag and picture as they are while the others
    // go back to normal.
    ShowOtherButtonsIdle(ctx, ctx.MainForm.AnNiu[i]);
    LoadPicture(ctx, ctx.MainForm.AnNiu[i], TableButtonPicture(ctx, i, true));
    hover = true;
    return;
  }
  if (event.kind != MouseEvent::Kind::Click) return;
  switch (i) {
    case kChatButton: ToggleChatWindow(ctx); return;
    case kSettingsButton: ToggleSoundSettings(ctx); return;
    case kHideButton: HideTableWindow(ctx); return;
    case kScoreButton: ToggleScoreBoard(ctx); return;
    case kTallyButton:
      // The score board is put away before the tally toggles, so the tally does not open over it.
      HideScoreBoard(ctx);
      ToggleTally(ctx);
      return;
    case kHelpButton: OpenHelpPage(ctx); return;
    case kExitButton: ToggleExitDialog(ctx); return;
    default: return;  // the send and start buttons act through their own layers
  }
}

void ShowButtonsIdle(TableContext& ctx) {
  // Only buttons whose hover flag is set are reloaded and cleared.
  for (int i = 0; i < ctx.MainForm.AnNiu.size(); ++i) {
    bool& hover = ctx.table.g_bButtonHover[static_cast<std::size_t>(i)];
    if (!hover) continue;
    LoadPicture(ctx, ctx.MainForm.AnNiu[i], TableButtonPicture(ctx, i, false));
    hover = false;
  }
  ShowPlayButtonsIdle(ctx);
  HideHoverWindows(ctx);
}

void ShowOtherButtonsIdle(TableContext& ctx, const ui::Element& keep) {
  for (int i = 0; i < ctx.MainForm.AnNiu.size(); ++i) {
    bool& hover = ctx.table.g_bButtonHover[static_cast<std::size_t>(i)];
    // Compared by address, so only the kept element keeps its hover picture and flag.
    if (!hover || &ctx.MainForm.AnNiu[i] == &keep) continue;
    LoadPicture(ctx, ctx.MainForm.AnNiu[i], TableButtonPicture(ctx, i, false));
    hover = false;
  }
  ShowPlayButtonsIdle(ctx, &keep);
  // The caption buttons are put back only when ChromeIdle says they are not already idle.
  if (!ctx.table.ChromeIdle) ShowChromeIdle(ctx);
}

void ToggleExitDialog(TableContext& ctx) {
  // While cards are being dealt, the dialog neither opens nor closes.
  if (ctx.hand.g_bDealing) return;
  if (ctx.frmExit.visible) {
    CloseExitDialog(ctx);
    return;
  }
  // Leaving during a hand costs a player points; a spectator leaves freely.
  ShowExitDialog(ctx, ctx.session.g_bHandActive && !ctx.session.g_bSpectator);
}

void OpenHelpPage(TableContext& ctx) {
  const std::string& address = ctx.table.helpPageAddress;
  // An address that is not http or https opens nothing and gives no message.
  if (!IsWebAddress(address)) return;
  ctx.platform.openWebAddress(address);
}

void OnTableAreaMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Move) {
    ShowButtonsIdle(ctx);
    return;
  }
  if (event.kind != MouseEvent::Kind::Down) return;
  // A press with any button closes the pop-ups and hides ChuPai; only the right button then goes
  // on to play.
  HideQuickPhrases(ctx);
  HideChatWindow(ctx);
  HideWaitNotice(ctx);
  ctx.ChuPai.visible = false;
  HideScoreBoard(ctx);
  HideTally(ctx);
  if (static_cast<MouseButton>(event.button) == MouseButton::Right) PlayByRightClick(ctx);
}

void OnReducedBackgroundMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind != MouseEvent::Kind::Down) return;
  ctx.ChuPai.visible = false;
  if (static_cast<MouseButton>(event.button) == MouseButton::Right) PlayByRightClick(ctx);
}

void OnBottomBarMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Move) ShowButtonsIdle(ctx);
}

void OnTopBarMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Move) HideHoverWindows(ctx);
}

void OnRoomStripMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind != MouseEvent::Kind::Move) return;
  LoadPicture(ctx, ctx.MainForm.imgword1, kPhraseNormal[0]);
  LoadPicture(ctx, ctx.MainForm.imgword2, kPhraseNormal[1]);
}

void OnPhrasePictureMouse(TableContext& ctx, const MouseEvent& event) {
  const bool second = event.family == "imgword2";
  ui::Element& picture = second ? ctx.MainForm.imgword2 : ctx.MainForm.imgword1;
  switch (event.kind) {
    case MouseEvent::Kind::Move:
      // The hover picture loads only when it is not already shown; this handler never puts it
      // back, and the room strip's move restores both normal pictures.
      if (picture.pictureId != kPhraseHover[second])
        LoadPicture(ctx, picture, kPhraseHover[second]);
      return;
    case MouseEvent::Kind::Click: ToggleQuickPhrases(ctx); return;
    case MouseEvent::Kind::Down:
    case MouseEvent::Kind::Up:
    case MouseEvent::Kind::DoubleClick:
    case MouseEvent::Kind::Scroll: return;
  }
}

void OnAvatarMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Move)
    ShowPlayerInformation(ctx, static_cast<int>(CheckedIndex(event.index, 4, "the avatars")),
                          ctx.table.g_fScaleX < 1.0f);
}

void OnScorePictureMouse(TableContext& ctx, const MouseEvent& event) {
  // The details panel is shown only while frmMingXi is hidden.
  if (event.kind == MouseEvent::Kind::Move && !ctx.frmMingXi.visible) ShowHandDetailsPanel(ctx);
}

}  // namespace quorral

/*
 * Sends a mouse event to its handler by looking up the event's window name and element family in
 * one constant table. A pair with no row takes no mouse input. Each row holds a lambda that either
 * passes every kind of event to a layer's handler or filters it first: acting only on a click,
 * splitting clicks from the other kinds, or choosing by element index. MouseRouteKeys lists the
 * same pairs in the same order, so the names can be checked against the windows' elements.
 */
#include "core/mouse_routes.h"

#include <array>

#include "chat/chat_input.h"
#include "core/context.h"
#include "media/dialogs.h"
#include "media/notices.h"
#include "media/pop_up_windows.h"
#include "media/sound_settings.h"
#include "session/calling.h"
#include "session/exit_dialogs.h"
#include "session/start_button.h"
#include "table/card_record_panel.h"
#include "table/hand_selection.h"
#include "table/kitty_buttons.h"
#include "table/play_buttons.h"
#include "table/replay_window.h"
#include "table/table_buttons.h"
#include "table/window_frame.h"

namespace quorral {

namespace {

struct MouseRoute {
  std::string_view window;
  std::string_view family;  // "window": the window's own background
  // A plain function pointer. Every lambda below captures nothing, so it converts to one, and that
  // is what lets the whole table be a constexpr array.
  MouseHandler handler;
};

// The array's element type and count are deduced from the rows, so adding a row needs no size
// change. The order matters only for which row FindMouseRoute finds first and for the order of
// MouseRouteKeys.
constexpr std::array kMouseRoutes{
    MouseRoute{"MainForm", "ImgMin",
               [](Context& ctx, const MouseEvent& e) {
                 // Both caption buttons share one handler, told apart by the CaptionButton value,
                 // and it is passed every kind of event rather than only clicks.
                 OnCaptionButtonMouse(ctx, CaptionButton::Minimise, e);
               }},
    MouseRoute{"MainForm", "ImgClose",
               [](Context& ctx, const MouseEvent& e) {
                 OnCaptionButtonMouse(ctx, CaptionButton::Close, e);
               }},
    MouseRoute{"MainForm", "LbMove",
               [](Context& ctx, const MouseEvent& e) { OnDragBarMouse(ctx, e); }},
    MouseRoute{"MainForm", "window",
               [](Context& ctx, const MouseEvent& e) { OnTableBackgroundMouse(ctx, e); }},
    MouseRoute{"MainForm", "imgJiaoZhu",
               [](Context& ctx, const MouseEvent& e) {
                 // Only a click reaches the call handler, with the element index naming the call
                 // button; a press, release or move on it stops here.
                 if (e.kind == MouseEvent::Kind::Click) OnCallButtonClick(ctx, e.index);
               }},
    MouseRoute{"MainForm", "ImageGuo",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) OnPassButtonClick(ctx);
               }},
    MouseRoute{"MainForm", "Pic1",
               [](Context& ctx, const MouseEvent& e) { OnTableAreaMouse(ctx, e); }},
    MouseRoute{"MainForm", "Pic2",
               [](Context& ctx, const MouseEvent& e) { OnReducedBackgroundMouse(ctx, e); }},
    MouseRoute{"MainForm", "cardImage0",
               [](Context& ctx, const MouseEvent& e) { OnHandCardMouse(ctx, e); }},
    // The send button sends a chat line and the start button starts a hand, each in its
    // own layer; the hovers of all nine are the table's.
    MouseRoute{"MainForm", "AnNiu",
               [](Context& ctx, const MouseEvent& e) {
                 // The tests run in order, so a click on the send or start button goes to its own
                 // layer and never to OnTableButtonMouse. Every other kind of event on those two,
                 // and every event on the rest, goes to the table: a move over index kStartButton
                 // calls OnTableButtonMouse, while a click on it calls PressStartButton only.
                 if (e.kind == MouseEvent::Kind::Click && e.index == kSendButton) {
                   PressSendButton(ctx);
                 } else if (e.kind == MouseEvent::Kind::Click && e.index == kStartButton) {
                   PressStartButton(ctx);
                 } else {
                   OnTableButtonMouse(ctx, e);
                 }
               }},
    MouseRoute{"MainForm", "Operation",
               [](Context& ctx, const MouseEvent& e) { OnPlayButtonMouse(ctx, e); }},
    MouseRoute{"MainForm", "ImageGaiPai",
               [](Context& ctx, const MouseEvent& e) { OnBuryButtonMouse(ctx, e); }},
    MouseRoute{"MainForm", "imgKanDiPai",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) ViewKitty(ctx);
               }},
    MouseRoute{"MainForm", "imgword1",
               [](Context& ctx, const MouseEvent& e) { OnPhrasePictureMouse(ctx, e); }},
    MouseRoute{"MainForm", "imgword2",
               [](Context& ctx, const MouseEvent& e) { OnPhrasePictureMouse(ctx, e); }},
    MouseRoute{"MainForm", "imgLocation",
               [](Context& ctx, const MouseEvent& e) { OnRoomStripMouse(ctx, e); }},
    // A click on an avatar addresses the chat; the hover shows who sits there.
    MouseRoute{"MainForm", "Tou",
               [](Context& ctx, const MouseEvent& e) {
                 // The element index of a click names the seat to address. Every kind other than a
                 // click goes to OnAvatarMouse, presses and releases included.
                 if (e.kind == MouseEvent::Kind::Click) {
                   AddressChatTo(ctx, e.index);
                 } else {
                   OnAvatarMouse(ctx, e);
                 }
               }},
    MouseRoute{"MainForm", "Lbchat",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) ToggleChatWindow(ctx);
               }},
    MouseRoute{"MainForm", "imgJishu",
               [](Context& ctx, const MouseEvent& e) { OnScorePictureMouse(ctx, e); }},
    MouseRoute{"MainForm", "labRecordKey",
               [](Context& ctx, const MouseEvent& e) { OnCardRecordKeyMouse(ctx, e); }},
    MouseRoute{"MainForm", "imgDilan",
               [](Context& ctx, const MouseEvent& e) { OnBottomBarMouse(ctx, e); }},
    MouseRoute{"MainForm", "imgDinglan",
               [](Context& ctx, const MouseEvent& e) { OnTopBarMouse(ctx, e); }},
    MouseRoute{"ChuPai", "Label1",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) OnNoticeCloseClick(ctx);
               }},
    MouseRoute{"frmExit", "pbCloseMe",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) OnExitConfirmClick(ctx);
               }},
    MouseRoute{"frmExit", "pbCancel",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) CloseExitDialog(ctx);
               }},
    MouseRoute{"frmOtherExit", "imgOK",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) OnLeaveNoticeConfirmClick(ctx);
               }},
    MouseRoute{"frmOtherExit", "imgCancel",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) CloseLeaveNotice(ctx);
               }},
    MouseRoute{"frmTishi", "window",
               [](Context& ctx, const MouseEvent& e) {
                 // The notice's background and its label each hide it on a click, so a click
                 // anywhere on either closes it.
                 if (e.kind == MouseEvent::Kind::Click) HideWaitNotice(ctx);
               }},
    MouseRoute{"frmTishi", "lbTishi",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) HideWaitNotice(ctx);
               }},
    MouseRoute{"Score", "window",
               [](Context& ctx, const MouseEvent& e) { OnScoreBoardBackgroundMouse(ctx, e); }},
    MouseRoute{"Score", "Image1",
               [](Context& ctx, const MouseEvent& e) { OnScoreBoardCloseMouse(ctx, e); }},
    MouseRoute{"Hero", "Image1",
               [](Context& ctx, const MouseEvent& e) { OnTallyCloseMouse(ctx, e); }},
    MouseRoute{"Hero", "Num", [](Context& ctx, const MouseEvent& e) { OnTallyListMouse(ctx, e); }},
    MouseRoute{"Talk", "window",
               [](Context& ctx, const MouseEvent& e) { OnChatWindowMouse(ctx, e); }},
    MouseRoute{"Talk", "Label1",
               [](Context& ctx, const MouseEvent& e) { OnChatWindowMouse(ctx, e); }},
    MouseRoute{"huifu", "window",
               [](Context& ctx, const MouseEvent& e) { OnQuickPhrasesWindowMouse(ctx, e); }},
    MouseRoute{"huifu", "Label1",
               [](Context& ctx, const MouseEvent& e) { OnQuickPhrasesWindowMouse(ctx, e); }},
    // A double-click on a phrase sends it.
    MouseRoute{"huifu", "List1",
               [](Context& ctx, const MouseEvent& e) { OnQuickPhraseListMouse(ctx, e); }},
    MouseRoute{"huifu", "List2",
               [](Context& ctx, const MouseEvent& e) { OnQuickPhraseListMouse(ctx, e); }},
    MouseRoute{"Hero", "Grade",
               [](Context& ctx, const MouseEvent& e) { OnTallyListMouse(ctx, e); }},
    // The replay (回放): of the hand the board shows; of the tally's selected hand, else the
    // latest.
    MouseRoute{"Score", "lbReplay",
               [](Context& ctx, const MouseEvent& e) {
                 // The board's own hand number, shownHandNo, chooses the hand, whatever the tally
                 // list has selected.
                 if (e.kind == MouseEvent::Kind::Click) OpenReplay(ctx, ctx.Score.shownHandNo);
               }},
    MouseRoute{"Hero", "lbReplay",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind != MouseEvent::Kind::Click) return;
                 // A negative row stands for no selection here. Rows count from 0 and hands from
                 // 1, so row 0 replays hand 1 and row 4 hand 5; with a negative row g_iHandNo is
                 // passed instead.
                 const int row = ctx.Hero.Num.selected;
                 OpenReplay(ctx, row >= 0 ? row + 1 : ctx.media.g_iHandNo);
               }},
    MouseRoute{"Replay", "window",
               [](Context& ctx, const MouseEvent& e) { OnReplayMouse(ctx, e); }},
    MouseRoute{"Replay", "lstHands",
               [](Context& ctx, const MouseEvent& e) { OnReplayMouse(ctx, e); }},
    MouseRoute{"Replay", "cmdStep",
               [](Context& ctx, const MouseEvent& e) { OnReplayMouse(ctx, e); }},
    MouseRoute{"Replay", "Image1",
               [](Context& ctx, const MouseEvent& e) { OnReplayMouse(ctx, e); }},
    // The table's colour changes only at full scale, where its cloth fills the table area.
    MouseRoute{"VosSet", "Command2",
               [](Context& ctx, const MouseEvent& e) {
                 // The third argument is true only at a scale of 1.0 or more: with g_fScaleX at
                 // 0.8 it is false, at 1.0 true.
                 if (e.kind == MouseEvent::Kind::Click)
                   ClickSoundOption(ctx, e.index, ctx.table.g_fScaleX >= 1.0f);
               }},
    MouseRoute{"VosSet", "Slider",
               [](Context& ctx, const MouseEvent& e) {
                 // Press and release count only for the left button, while a move is passed on
                 // whatever the button, with press and release both false. A right-button Down is
                 // neither a left press nor a move, so nothing is called; Click events are dropped
                 // as well.
                 const bool left = e.button == static_cast<int>(MouseButton::Left);
                 const bool press = e.kind == MouseEvent::Kind::Down && left;
                 const bool release = e.kind == MouseEvent::Kind::Up && left;
                 if (press || release || e.kind == MouseEvent::Kind::Move)
                   OnVolumeSliderMouse(ctx, e.index, press, release, e.x);
               }},
    MouseRoute{"VosSet", "Command1",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind != MouseEvent::Kind::Click) return;
                 // Index 0 confirms; any other index of Command1 cancels, so a further button in
                 // that family would cancel too.
                 if (e.index == 0)
                   ConfirmSoundSettings(ctx);
                 else
                   CancelSoundSettings(ctx);
               }},
};

}  // namespace

// Scans the rows in order and returns the first whose window and family both equal the event's;
// the comparison is exact and case-sensitive. Null means no row matched, and the callers then do
// nothing with the event.
MouseHandler FindMouseRoute(std::string_view window, std::string_view family) {
  for (const MouseRoute& route : kMouseRoutes)
    if (route.window == window && route.family == family) return route.handler;
  return nullptr;
}

// Copies the two names of every row, leaving out the handlers; the views point at string literals,
// so they stay valid after the call returns.
std::vector<MouseRouteKey> MouseRouteKeys() {
  std::vector<MouseRouteKey> keys;
  for (const MouseRoute& route : kMouseRoutes) keys.push_back({route.window, route.family});
  return keys;
}

}  // namespace quorral

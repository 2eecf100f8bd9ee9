#include "core/mouse_routes.h"

#include <array>

#include "core/context.h"
#include "media/dialogs.h"
#include "media/notices.h"
#include "session/calling.h"
#include "session/exit_dialogs.h"
#include "table/window_frame.h"

namespace quorral {

namespace {

struct MouseRoute {
  std::string_view window;
  std::string_view family;  // "window": the window's own background
  MouseHandler handler;
};

constexpr std::array kMouseRoutes{
    MouseRoute{"MainForm", "ImgMin",
               [](Context& ctx, const MouseEvent& e) {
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
                 if (e.kind == MouseEvent::Kind::Click) OnCallButtonClick(ctx, e.index);
               }},
    MouseRoute{"MainForm", "ImageGuo",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) OnPassButtonClick(ctx);
               }},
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
                 if (e.kind == MouseEvent::Kind::Click) HideWaitNotice(ctx);
               }},
    MouseRoute{"frmTishi", "lbTishi",
               [](Context& ctx, const MouseEvent& e) {
                 if (e.kind == MouseEvent::Kind::Click) HideWaitNotice(ctx);
               }},
};

}  // namespace

MouseHandler FindMouseRoute(std::string_view window, std::string_view family) {
  for (const MouseRoute& route : kMouseRoutes)
    if (route.window == window && route.family == family) return route.handler;
  return nullptr;
}

}  // namespace quorral

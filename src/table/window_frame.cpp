#include "table/window_frame.h"

#include "table/table_buttons.h"
#include "table/table_context.h"

namespace quorral {

// Leaving a caption button puts both buttons back to their normal pictures.
void ShowChromeIdle(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  form.ImgClose[0].pictureId = form.ImgClose[1].pictureId;
  form.ImgMin[0].pictureId = form.ImgMin[1].pictureId;
  ctx.table.ChromeIdle = true;
}

void OnCaptionButtonMouse(TableContext& ctx, CaptionButton which, const MouseEvent& event) {
  if (event.index != 0) return;
  MainFormModel& form = ctx.MainForm;
  ui::Family& button = which == CaptionButton::Close ? form.ImgClose : form.ImgMin;
  switch (event.kind) {
    case MouseEvent::Kind::Move:
      // Already under the mouse, or held down.
      if (button[0].pictureId == button[2].pictureId || button[0].pictureId == button[3].pictureId)
        return;
      ShowOtherButtonsIdle(ctx, button[0]);
      button[0].pictureId = button[2].pictureId;
      ctx.table.ChromeIdle = false;
      return;
    case MouseEvent::Kind::Down: button[0].pictureId = button[3].pictureId; return;
    case MouseEvent::Kind::Up: button[0].pictureId = button[2].pictureId; return;
    case MouseEvent::Kind::Click:
      if (which == CaptionButton::Minimise) {
        form.minimised = true;
        return;
      }
      // The close button does what the exit button does.
      ToggleExitDialog(ctx);
      return;
    case MouseEvent::Kind::DoubleClick:
    case MouseEvent::Kind::Scroll: return;
  }
}

void OnDragBarMouse(TableContext& ctx, const MouseEvent& event) {
  MainFormModel& form = ctx.MainForm;
  if (event.kind == MouseEvent::Kind::Move) {
    form.cursor = ui::Cursor::Arrow;
    if (!ctx.table.ChromeIdle) ShowChromeIdle(ctx);
  } else if (event.kind == MouseEvent::Kind::Down &&
             static_cast<MouseButton>(event.button) == MouseButton::Left) {
    // The chat and quick-phrase windows are hidden here once they exist.
    form.cursor = ui::Cursor::SizeAll;
    form.moveRequested = true;  // the platform hands the drag to the window manager
  }
}

void OnTableBackgroundMouse(TableContext& ctx, const MouseEvent& event) {
  if (event.kind == MouseEvent::Kind::Move && !ctx.table.ChromeIdle) ShowChromeIdle(ctx);
}

}  // namespace quorral

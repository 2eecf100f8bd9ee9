#include "table/layout.h"

#include "core/context.h"
#include "core/errors.h"
#include "session/lobby.h"

namespace quorral {

void SizeWindowToScreen(Context& ctx) {
  MainFormModel& form = ctx.MainForm;
  const ScreenSize screen = ctx.platform.screenSize();
  bool framed = false;

  form.top = 0;
  if (screen.height <= 768) {
    form.height = screen.height;
    form.Pic1.top = 0;
    form.Pic1.height = form.height;
  } else {
    form.height = 796;
    framed = true;
    form.Pic1.top = 20;
    form.Pic1.height = 768;
  }
  form.left = 0;
  if (screen.width <= 1024) {
    form.width = screen.width;
    form.Pic1.left = 0;
    form.Pic1.width = form.width;
  } else {
    form.width = 1040;
    framed = true;
    form.Pic1.left = 8;
    form.Pic1.width = 1024;
  }
  if (framed) PaintSkin(ctx);

  const bool reduced = screen.height < 768 || screen.width < 1024;
  ctx.table.g_fScaleX = reduced ? 800.0f / 1024.0f : 1.0f;
  ctx.table.g_fScaleY = reduced ? 600.0f / 768.0f : 1.0f;
}

// The frame artwork and the caption buttons come with the table's artwork.
void PaintSkin(Context&) {}
// The seat and play elements are placed by the table layout; until then they keep
// their design-time places.
void BuildSeatControls(Context&) {}
void BuildPlayControls(Context&) {}

void MinimizeLobby(Context& ctx) {
  const ForeignWindow lobby = ctx.platform.findWindow(ctx.session.g_strLobbyTitle);
  if (lobby == 0) throw ClientEnded("the lobby window is gone");
  ctx.platform.sendWindowCommand(lobby, ForeignWindowCommand::Minimise);
}

}  // namespace quorral

#include "table/keys.h"

#include "media/dialogs.h"
#include "media/pop_up_windows.h"
#include "table/layout.h"
#include "table/table_buttons.h"
#include "table/table_context.h"

namespace quorral {

bool CompletesAltC(TableContext& ctx, const KeyEvent& key) {
  // The two keys one after the other, anything between them starts over. The C counts
  // only while Alt is still held, so that a c typed into the chat line after a lone Alt is
  // just a letter.
  TableState& t = ctx.table;
  if (key.code == key::kAlt) {
    t.altKeySeen = true;
  } else if (key.code == key::kC && (key.modifiers & modifier::kAlt) != 0) {
    t.cKeySeen = true;
  } else {
    t.altKeySeen = t.cKeySeen = false;
  }
  if (!(t.altKeySeen && t.cKeySeen)) return false;
  t.altKeySeen = t.cKeySeen = false;
  return true;
}

bool OnTableKey(TableContext& ctx, const KeyEvent& key) {
  bool used = false;
  if (key.code == key::kEscape) {
    ToggleExitDialog(ctx);
    used = true;
  } else if (key.code == key::kF1) {
    PressBossKey(ctx);
    used = true;
  }

  if (CompletesAltC(ctx, key)) {
    ShowChatWindow(ctx);
    used = true;
  }
  return used;
}

void PressBossKey(TableContext& ctx) {
  HidePlayerInformation(ctx);
  HideSoundSettings(ctx);
  CloseExitDialog(ctx);
  ctx.ChuPai.visible = false;
  HideChatWindow(ctx);
  HideQuickPhrases(ctx);
  HideTally(ctx);
  HideScoreBoard(ctx);
  ctx.session.autoPlay = true;
  ctx.session.tableHidden = true;
  ctx.MainForm.minimised = true;
  MinimizeLobby(ctx);
}

}  // namespace quorral

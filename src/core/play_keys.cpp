#include "core/play_keys.h"

#include "core/context.h"
#include "core/mouse_routes.h"
#include "table/key_focus.h"

namespace quorral {

namespace {

// As the view reports a left click on the element: the press for a card (a card answers
// the press), the click for a button.
void Press(Context& ctx, const ui::Element& element, MouseEvent::Kind kind) {
  const MouseEvent event{
      kind, "MainForm", element.family, element.index, static_cast<int>(MouseButton::Left), 0, 0};
  if (const MouseHandler handler = FindMouseRoute(event.window, event.family)) handler(ctx, event);
}

// The button's click, when the button is there to be clicked.
void Click(Context& ctx, const ui::Element& button) {
  if (button.visible && button.enabled) Press(ctx, button, MouseEvent::Kind::Click);
}

// Under the hand, Enter is the button that takes the raised cards: the bury button while
// the kitty is to be buried, the play button otherwise.
void PressEnterOnHand(Context& ctx) {
  MainFormModel& form = ctx.MainForm;
  if (form.ImageGaiPai.visible && form.ImageGaiPai.enabled) {
    Click(ctx, form.ImageGaiPai);
  } else {
    Click(ctx, form.Operation[0]);
  }
}

// A box waiting for an answer, or the question whether to leave the table, holds the
// user's attention: a key meant for it must not play a card.
bool TableAsksSomething(Context& ctx) {
  return ctx.platform.messageBoxOpen() || ctx.frmExit.visible || ctx.frmOtherExit.visible;
}

}  // namespace

bool OnPlayKey(Context& ctx, const KeyEvent& key) {
  if ((key.modifiers & (modifier::kControl | modifier::kAlt)) != 0) return false;
  const bool chatHasKeys = ctx.MainForm.focus == &ctx.MainForm.Chat;
  if (chatHasKeys && key.code != key::kTab) return false;
  switch (key.code) {
    case key::kTab:
    case key::kLeft:
    case key::kRight:
    case key::kUp:
    case key::kDown:
    case key::kSpace:
    case key::kEnter:
    case key::kH: break;
    default: return false;
  }
  // Taken either way, so that no other widget acts on it; at such a moment it does nothing.
  if (TableAsksSomething(ctx)) return true;
  AimKeyFocus(ctx);

  switch (key.code) {
    case key::kTab:
      // With nowhere else to go, Tab is left to the box that has the keys.
      return MoveKeysToNextRow(ctx, (key.modifiers & modifier::kShift) != 0) || !chatHasKeys;
    case key::kLeft: MoveKeyFocusAlongRow(ctx, -1); break;
    case key::kRight: MoveKeyFocusAlongRow(ctx, +1); break;
    case key::kUp: MoveKeysToRow(ctx, KeyRow::Offers); break;
    case key::kDown: MoveKeysToRow(ctx, KeyRow::Hand); break;
    case key::kSpace:
      if (FocusedHandEntry(ctx) >= 0) Press(ctx, *ctx.MainForm.focus, MouseEvent::Kind::Down);
      break;
    case key::kEnter:
      if (const ui::Element* offer = FocusedOffer(ctx)) {
        Click(ctx, *offer);
      } else if (FocusedHandEntry(ctx) >= 0) {
        PressEnterOnHand(ctx);
      }
      break;
    case key::kH:
      // The hint raises cards of the hand: none while there are no cards to raise.
      if (HandTakesKeys(ctx)) Click(ctx, ctx.MainForm.Operation[1]);
      break;
    default: break;
  }
  AimKeyFocus(ctx);
  return true;
}

}  // namespace quorral

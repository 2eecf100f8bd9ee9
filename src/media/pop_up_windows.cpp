#include "media/pop_up_windows.h"

#include <cmath>
#include <vector>

#include "media/media_context.h"
#include "media/phrases.h"
#include "media/window_conventions.h"

namespace quorral {

void ToggleSoundSettings(MediaContext& ctx) {
  VosSetModel& window = ctx.VosSet;
  LoadSoundSettings(ctx);
  if (window.visible) {
    window.visible = false;
    return;
  }
  // At the lower right of the table area.
  const MainFormModel& form = ctx.MainForm;
  const ui::Element& table = form.Pic1;
  window.left = form.left + table.left + table.width - 1.1 * window.width;
  window.top = form.top + table.top + table.height - 1.35 * window.height;
  window.visible = true;
}
void HideSoundSettings(MediaContext& ctx) {
  ctx.VosSet.visible = false;
}

namespace {

// Where the chat windows stand: fractions of the table area from its top-left corner. Both
// open in the upper right of the table, below the players' strip and left of the trump
// display: the hand, the play, call and pass buttons and the bury button all stand in the
// lower part, from the call row down, and the user acts on them while chatting.
struct ChatWindowPlace {
  double left, top;
};
constexpr ChatWindowPlace kChatPlace{0.57, 0.13};
constexpr ChatWindowPlace kChatPlaceReduced{0.47, 0.13};
constexpr ChatWindowPlace kPhrasesPlace = kChatPlace;
constexpr ChatWindowPlace kPhrasesPlaceReduced = kChatPlaceReduced;

// The layout's rule: a table area smaller than 1024 x 768 is the reduced table.
bool ReducedTable(const MediaContext& ctx) {
  const ui::Element& table = ctx.MainForm.Pic1;
  return table.width < 1024 || table.height < 768;
}

void PlaceOverTableAt(MediaContext& ctx, ui::WindowModel& window, ChatWindowPlace full,
                      ChatWindowPlace reduced) {
  const MainFormModel& form = ctx.MainForm;
  const ChatWindowPlace place = ReducedTable(ctx) ? reduced : full;
  window.left = std::floor(form.left + form.Pic1.left + place.left * form.Pic1.width);
  window.top = std::floor(form.top + form.Pic1.top + place.top * form.Pic1.height);
}

// The entries of a phrase list; an empty entry (a missing key, an empty section) is left
// out, since a double-click on it would send an empty phrase.
void FillPhraseList(ui::Element& list, const std::vector<Text>& entries) {
  list.clearRows();
  for (const Text& entry : entries)
    if (!entry.empty()) list.addRow(entry);
}

void LoadQuickPhrases(MediaContext& ctx) {
  HuifuModel& window = ctx.huifu;
  if (window.loaded) return;
  window.loaded = true;
  MakeTranslucent(ctx, window);
  const QuickPhraseLists lists = ReadQuickPhrases(ctx);
  FillPhraseList(window.List1, lists.List1);
  FillPhraseList(window.List2, lists.List2);
}

void ShowQuickPhrases(MediaContext& ctx) {
  HuifuModel& window = ctx.huifu;
  LoadQuickPhrases(ctx);
  HideChatWindow(ctx);
  window.List1.visible = true;
  window.List2.visible = false;
  MakeTopMost(window);
  PlaceOverTableAt(ctx, window, kPhrasesPlace, kPhrasesPlaceReduced);
  window.visible = true;
}

}  // namespace

void ToggleChatWindow(MediaContext& ctx) {
  if (ctx.Talk.visible) {
    HideChatWindow(ctx);
    return;
  }
  ShowChatWindow(ctx);
}

void ShowChatWindow(MediaContext& ctx) {
  TalkModel& window = ctx.Talk;
  if (!window.loaded) {
    window.loaded = true;
    MakeTranslucent(ctx, window);
  }
  MakeTopMost(window);
  PlaceOverTableAt(ctx, window, kChatPlace, kChatPlaceReduced);
  window.visible = true;
}

void HideChatWindow(MediaContext& ctx) {
  ctx.Talk.visible = false;
}

void ToggleQuickPhrases(MediaContext& ctx) {
  if (ctx.Talk.visible) {
    ShowQuickPhrases(ctx);  // in the chat window's place
    return;
  }
  if (ctx.huifu.visible && ctx.huifu.List1.visible) {
    HideQuickPhrases(ctx);
    return;
  }
  ShowQuickPhrases(ctx);
}

void HideQuickPhrases(MediaContext& ctx) {
  ctx.huifu.visible = false;
}

void OnChatWindowMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.family == "Label1") {
    if (event.kind == MouseEvent::Kind::Click) HideChatWindow(ctx);
  } else if (event.family == "window" && event.kind == MouseEvent::Kind::Down) {
    DragByBackground(ctx.Talk, event.button);
  }
}

void OnQuickPhrasesWindowMouse(MediaContext& ctx, const MouseEvent& event) {
  if (event.family == "Label1") {
    if (event.kind == MouseEvent::Kind::Click) HideQuickPhrases(ctx);
  } else if (event.family == "window" && event.kind == MouseEvent::Kind::Down) {
    DragByBackground(ctx.huifu, event.button);
  }
}

}  // namespace quorral

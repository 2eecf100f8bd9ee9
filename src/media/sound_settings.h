#pragma once
// The sound settings window "音效设置": three sound switches and the table's colour,
// each applied at once by its button. OK keeps what was applied; Cancel applies again
// every option changed since the window was last confirmed or cancelled, which undoes it.
#include <array>

#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// The options, in the window's order.
enum SoundOption { kMusicOption = 0, kSystemSoundOption, kFunctionSoundOption, kTableColourOption };
inline constexpr int kSoundOptions = 4;

class VosSetModel : public ui::WindowModel {
 public:
  VosSetModel();
  ui::Family Image1;    // 0..3: the options' names, pictures reading 背景音乐 .. 牌桌颜色
  ui::Family Command2;  // 0..3: beside each name, how the option stands; a click switches it
  ui::Family Command1;  // 0: OK, 1: Cancel
  // The change marks: an option clicked an odd number of times since OK or Cancel.
  std::array<bool, kSoundOptions> changed{};
  // Made translucent and laid out at its first showing; afterwards only shown and hidden.
  bool loaded = false;
};

// The first showing's set-up: the pictures, the option buttons as the switches stand,
// no change marks.
void LoadSoundSettings(MediaContext& ctx);
// An option button: applies the option and flips its mark. The table's colour changes
// only on a table drawn at full scale; elsewhere that button does nothing.
void ClickSoundOption(MediaContext& ctx, int option, bool fullScaleTable);
// OK and Cancel: both hide the window and clear the marks.
void ConfirmSoundSettings(MediaContext& ctx);
void CancelSoundSettings(MediaContext& ctx);
}  // namespace quorral

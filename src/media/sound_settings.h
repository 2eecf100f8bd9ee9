#pragma once
// The sound settings window "音效设置": three sound switches, the table's colour and the
// deck, each applied at once by its button, and two volume sliders (the tune, the table's
// sounds). OK keeps what was applied; Cancel applies again every option changed since the
// window was last confirmed or cancelled, which undoes it, and puts the sliders back where
// they stood then. The deck and the volumes are remembered between runs (preferences.h).
#include <array>

#include "base/window_model.h"

namespace quorral {
struct MediaContext;

// The options, in the window's order.
enum SoundOption {
  kMusicOption = 0,
  kSystemSoundOption,
  kFunctionSoundOption,
  kTableColourOption,
  kDeckOption
};
inline constexpr int kSoundOptions = 4;    // the switches and the table's colour
inline constexpr int kSettingOptions = 5;  // with the deck
// The sliders, below the options.
enum VolumeSlider { kTuneSlider = 0, kSoundsSlider };
inline constexpr int kVolumeSliders = 2;

class VosSetModel : public ui::WindowModel {
 public:
  VosSetModel();
  ui::Family Image1;      // 0..4: the options' names, pictures reading 背景音乐 .. 四色牌;
                          // 5, 6: the sliders' names 音乐音量, 声音音量
  ui::Family Command2;    // 0..4: beside each name, how the option stands; a click switches it
  ui::Family Slider;      // 0, 1: the sliders' grooves; a press or a drag sets the level
  ui::Family SliderKnob;  // 0, 1: the knobs over the levels (they let the mouse through)
  ui::Family Command1;    // 0: OK, 1: Cancel
  // The change marks: an option clicked an odd number of times since OK or Cancel.
  std::array<bool, kSettingOptions> changed{};
  // The levels at the last showing, OK or Cancel, which Cancel puts back.
  std::array<int, kVolumeSliders> confirmedLevels{};
  int draggedSlider = -1;  // the slider pressed and not yet let go of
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
// The mouse on a slider's groove, x from the groove's left: a press sets the level there
// and starts a drag, a move while dragging follows it, the release ends it and writes the
// level down. (The view keeps reporting a press's moves and its release to the element
// pressed, wherever the mouse goes.)
void OnVolumeSliderMouse(MediaContext& ctx, int slider, bool press, bool release, double x);
}  // namespace quorral

#include "media/sound_settings.h"

#include <algorithm>
#include <cmath>

#include "base/checked_index.h"
#include "media/media_context.h"
#include "media/picture_catalogue.h"
#include "media/picture_loader.h"
#include "media/preferences.h"
#include "media/sound.h"
#include "media/window_conventions.h"

namespace quorral {

using ui::ElementKind;

namespace {

// Entries of the dialog buttons' picture table.
constexpr int kOkPicture = 0;
constexpr int kCancelPicture = 2;
// An option button reads what stands, not what a click would do: a player reads a button
// that says 关闭 beside 背景音乐 as "the music is off". A click still switches it.
constexpr int kOffPicture = 4;    // 关: the option is off
constexpr int kOnPicture = 5;     // 开: the option is on
constexpr int kBluePicture = 6;   // 蓝底: the blue table is shown
constexpr int kGreenPicture = 7;  // 绿底: the green table is shown

constexpr double kButtonWidth = 65;
constexpr double kButtonHeight = 30;
constexpr double kLabelLeft = 24;
constexpr double kFirstLabelTop = 52;
constexpr double kLabelStep = 48;
constexpr double kLabelWidth = 90;
constexpr double kLabelHeight = 24;
constexpr double kButtonsTop = kFirstLabelTop + kLabelStep * (kSettingOptions + kVolumeSliders) + 4;
// The knob's centre runs over the groove between these insets (the ends of its groove).
constexpr double kGrooveInset = 7;

int LabelPicture(int row) {
  if (row < kSoundOptions) return design::kSettingLabel + row;
  if (row == kDeckOption) return design::kDeckLabel;
  return design::kVolumeLabel + (row - kSettingOptions);
}

int& Level(MediaContext& ctx, int slider) {
  Preferences& p = ctx.media.preferences;
  return slider == kTuneSlider ? p.tuneVolume : p.soundsVolume;
}

void PlaceKnob(MediaContext& ctx, int slider) {
  const ui::Element& groove = ctx.VosSet.Slider[slider];
  ui::Element& knob = ctx.VosSet.SliderKnob[slider];
  const double run = groove.width - 2 * kGrooveInset;
  knob.moveTo(
      groove.left + kGrooveInset + run * Level(ctx, slider) / kMaxVolumeLevel - knob.width / 2,
      groove.top);
}

void SetLevel(MediaContext& ctx, int slider, int percent) {
  if (slider == kTuneSlider)
    SetTuneVolume(ctx, percent);
  else
    SetSoundsVolume(ctx, percent);
  PlaceKnob(ctx, slider);
}

std::array<int, kVolumeSliders> Levels(MediaContext& ctx) {
  return {Level(ctx, kTuneSlider), Level(ctx, kSoundsSlider)};
}

int ButtonPicture(const MediaContext& ctx, int option) {
  const SoundState& s = ctx.sound;
  bool on = false;
  switch (option) {
    case kMusicOption: on = s.g_bMusicOn; break;
    case kSystemSoundOption: on = s.g_bSystemSoundOn; break;
    case kFunctionSoundOption: on = s.g_bFunctionSoundOn; break;
    default: return s.g_bBlueTable ? kBluePicture : kGreenPicture;
  }
  return on ? kOnPicture : kOffPicture;
}

void ShowButtonPicture(MediaContext& ctx, int option) {
  if (option == kDeckOption) {
    LoadPicture(ctx, ctx.VosSet.Command2[option],
                ctx.media.preferences.fourColourDeck ? design::kFourColourButton
                                                     : design::kUsualDeckButton);
    return;
  }
  LoadPicture(ctx, ctx.VosSet.Command2[option],
              At(ctx.media.pictures.dialogButtons, ButtonPicture(ctx, option),
                 "the dialog buttons' pictures"));
}

// The cloth of the table area, painted from its corner at its own size, behind the rest.
void PaintTableCloth(MediaContext& ctx) {
  ui::Element& table = ctx.MainForm.Pic1;
  const int cloth = ctx.sound.g_bBlueTable ? design::kBlueTable : design::kGreenTable;
  if (ctx.platform.hasPicture(cloth)) table.pictureId = cloth;
  ctx.MainForm.sendToBack(table);
}

// What a click does, without the mark: Cancel repeats it to undo it.
void ApplyOption(MediaContext& ctx, int option) {
  SoundState& s = ctx.sound;
  switch (option) {
    case kMusicOption:
      s.g_bMusicOn = !s.g_bMusicOn;
      if (s.g_bMusicOn)
        PlayBackgroundTune(ctx);
      else
        StopWave(ctx);  // whatever plays, not only the tune
      break;
    case kSystemSoundOption: s.g_bSystemSoundOn = !s.g_bSystemSoundOn; break;
    case kFunctionSoundOption: s.g_bFunctionSoundOn = !s.g_bFunctionSoundOn; break;
    case kTableColourOption:
      s.g_bBlueTable = !s.g_bBlueTable;
      PaintTableCloth(ctx);
      break;
    case kDeckOption: ChooseDeck(ctx, !ctx.media.preferences.fourColourDeck); break;
    default: return;
  }
  ShowButtonPicture(ctx, option);
}

}  // namespace

VosSetModel::VosSetModel()
    : WindowModel("VosSet"),
      Image1(addFamily("Image1", kSettingOptions + kVolumeSliders, ElementKind::Picture)),
      Command2(addFamily("Command2", kSettingOptions, ElementKind::Picture)),
      Slider(addFamily("Slider", kVolumeSliders, ElementKind::Picture)),
      SliderKnob(addFamily("SliderKnob", kVolumeSliders, ElementKind::Picture)),
      Command1(addFamily("Command1", 2, ElementKind::Picture)) {
  caption = u"音效设置";
  width = 250;
  height = 440;
  background = design::kSettings;
  for (int i = 0; i < Image1.size(); ++i) {
    ui::Element& name = Image1[i];
    name.place(kLabelLeft, kFirstLabelTop + kLabelStep * i, kLabelWidth, kLabelHeight);
    const double right = name.left + name.width + 20;
    if (i < kSettingOptions) {
      // Each button 20 pixels right of its name and 3 below its top.
      Command2[i].place(right, name.top + 3, kButtonWidth, kButtonHeight);
    } else {
      const int k = i - kSettingOptions;
      Slider[k].place(right, name.top + 3, 96, 24);
      SliderKnob[k].place(right, name.top + 3, 14, 24);
      SliderKnob[k].enabled = false;  // a press on the knob is a press on its groove
    }
  }
  Command1[0].place(28, kButtonsTop, kButtonWidth, kButtonHeight);
  Command1[1].place(28 + 1.4 * kButtonWidth, kButtonsTop, kButtonWidth, kButtonHeight);
}

void LoadSoundSettings(MediaContext& ctx) {
  VosSetModel& window = ctx.VosSet;
  if (window.loaded) return;
  window.loaded = true;
  MakeTranslucent(ctx, window);
  const auto& buttons = ctx.media.pictures.dialogButtons;
  for (int i = 0; i < window.Image1.size(); ++i)
    LoadPicture(ctx, window.Image1[i], LabelPicture(i));
  for (int i = 0; i < kSettingOptions; ++i) ShowButtonPicture(ctx, i);
  for (int k = 0; k < kVolumeSliders; ++k) {
    LoadPicture(ctx, window.Slider[k], design::kSliderTrack);
    LoadPicture(ctx, window.SliderKnob[k], design::kSliderKnob);
    PlaceKnob(ctx, k);
  }
  LoadPicture(ctx, window.Command1[0], buttons[kOkPicture]);
  LoadPicture(ctx, window.Command1[1], buttons[kCancelPicture]);
  window.changed = {};
  window.confirmedLevels = Levels(ctx);
}

void ClickSoundOption(MediaContext& ctx, int option, bool fullScaleTable) {
  const std::size_t k = CheckedIndex(option, kSettingOptions, "the sound options");
  if (option == kTableColourOption && !fullScaleTable) return;
  ApplyOption(ctx, option);
  ctx.VosSet.changed[k] = !ctx.VosSet.changed[k];
}

void ConfirmSoundSettings(MediaContext& ctx) {
  VosSetModel& window = ctx.VosSet;
  window.visible = false;
  window.changed = {};
  window.draggedSlider = -1;
  // A drag cut short by hiding the window (F1) was not written yet.
  if (Levels(ctx) != window.confirmedLevels) SavePreferences(ctx);
  window.confirmedLevels = Levels(ctx);
}

void CancelSoundSettings(MediaContext& ctx) {
  VosSetModel& window = ctx.VosSet;
  window.visible = false;
  window.draggedSlider = -1;
  for (int i = 0; i < kSettingOptions; ++i)
    if (window.changed[static_cast<std::size_t>(i)]) ApplyOption(ctx, i);
  window.changed = {};
  if (Levels(ctx) != window.confirmedLevels) {
    for (int k = 0; k < kVolumeSliders; ++k)
      SetLevel(ctx, k, window.confirmedLevels[static_cast<std::size_t>(k)]);
    SavePreferences(ctx);
  }
}

void OnVolumeSliderMouse(MediaContext& ctx, int slider, bool press, bool release, double x) {
  CheckedIndex(slider, kVolumeSliders, "the volume sliders");
  VosSetModel& window = ctx.VosSet;
  if (press) window.draggedSlider = slider;
  if (window.draggedSlider != slider) return;  // a move over a groove not being dragged
  const double run = window.Slider[slider].width - 2 * kGrooveInset;
  const double level = (x - kGrooveInset) / run * kMaxVolumeLevel;
  SetLevel(ctx, slider,
           static_cast<int>(std::lround(std::clamp(level, 0.0, double{kMaxVolumeLevel}))));
  if (release) {
    window.draggedSlider = -1;
    SavePreferences(ctx);
  }
}

}  // namespace quorral

/*
 * Keeps the player's deck and two volume levels in an INI file in the user's configuration folder.
 * Loading reads each key on its own, keeps the default for a missing or unreadable value and hands
 * the levels to the platform. The volume setters clamp the level and apply it at once but do not
 * save it. ChooseDeck swaps the card pictures on the windows that hold cards and saves straight
 * away.
 */
#include "media/preferences.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "media/ini_file.h"
#include "media/media_context.h"
#include "media/picture_catalogue.h"

namespace quorral {

namespace {

constexpr char kFileName[] = "preferences.ini";
constexpr char16_t kSection[] = u"preferences";
constexpr char16_t kDeckKey[] = u"deck";
constexpr char16_t kTuneKey[] = u"tune_volume";
constexpr char16_t kSoundsKey[] = u"sounds_volume";
constexpr char16_t kUsualDeck[] = u"usual";
constexpr char16_t kFourColourDeck[] = u"four-colour";

// "0".."100" in plain decimal digits; anything else (a sign, a space inside, letters,
// more than three digits, above 100) is no level.
std::optional<int> ParseLevel(const Text& text) {
  // More than three characters is refused before any digit is read: "0100" is no level, although
  // its value would be 100.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // Three digits at most keep the value below 1000, so it cannot overflow.
    value = value * 10 + (c - u'0');
  }
  if (value > kMaxVolumeLevel) return std::nullopt;
  return value;
}

// Only the exact words count: "Usual" or " usual" is no deck.
std::optional<bool> ParseDeck(const Text& text) {
  if (text == kFourColourDeck) return true;
  if (text == kUsualDeck) return false;
  return std::nullopt;
}

Text Decimal(int value) {
  return fromUtf8(std::to_string(value));
}

void ApplyLevels(MediaContext& ctx) {
  const Preferences& p = ctx.media.preferences;
  ctx.platform.soundSetLevels(p.tuneVolume, p.soundsVolume);
}

template <typename Window>
void RedrawCards(Window& window, bool fourColour) {
  // FaceInDeck maps both ways, so the pass works whichever deck is showing: 19 becomes 2019 for
  // the four-colour deck and 2019 becomes 19 for the usual one.
  for (ui::Element& element : window.elements())
    element.pictureId = FaceInDeck(element.pictureId, fourColour);
}

}  // namespace

std::string PreferencesPath(MediaContext& ctx) {
  const std::string folder = ctx.platform.userConfigFolder();
  // No folder means no path, so loading keeps the defaults and saving returns false.
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / kFileName).string();
}

void LoadPreferences(MediaContext& ctx) {
  Preferences p;
  classIniFile file;
  file.INIFileName = PreferencesPath(ctx);
  if (!file.INIFileName.empty()) {
    p.fourColourDeck = ParseDeck(file.GetIniKey(kSection, kDeckKey)).value_or(p.fourColourDeck);
    p.tuneVolume = ParseLevel(file.GetIniKey(kSection, kTuneKey)).value_or(p.tuneVolume);
    p.soundsVolume = ParseLevel(file.GetIniKey(kSection, kSoundsKey)).value_or(p.soundsVolume);
  }
  ctx.media.preferences = p;
  // Applied even without a file, so the platform always gets the default levels.
  ApplyLevels(ctx);
}

bool SavePreferences(MediaContext& ctx) {
  classIniFile file;
  file.INIFileName = PreferencesPath(ctx);
  if (file.INIFileName.empty()) return false;
  std::error_code error;
  // The folder may not exist yet; the error_code overload reports a failure instead of throwing.
  std::filesystem::create_directories(std::filesystem::path(file.INIFileName).parent_path(), error);
  if (error) return false;
  const Preferences& p = ctx.media.preferences;
  return file.WriteIniKeys(kSection, {{kDeckKey, p.fourColourDeck ? kFourColourDeck : kUsualDeck},
                                      {kTuneKey, Decimal(p.tuneVolume)},
                                      {kSoundsKey, Decimal(p.soundsVolume)}});
}

void ChooseDeck(MediaContext& ctx, bool fourColour) {
  ctx.media.preferences.fourColourDeck = fourColour;
  // Card faces stand on the table window and on the result windows (the kitty on the
  // score board); the other windows hold no card, and FaceInDeck leaves their pictures be.
  RedrawCards(ctx.MainForm, fourColour);
  RedrawCards(ctx.Score, fourColour);
  RedrawCards(ctx.frmMingXi, fourColour);
  // The result of saving is ignored; the deck stays changed for this run even if writing fails.
  SavePreferences(ctx);
}

void SetTuneVolume(MediaContext& ctx, int percent) {
  // For example, 150 becomes kMaxVolumeLevel and -5 becomes 0.
  ctx.media.preferences.tuneVolume = std::clamp(percent, 0, kMaxVolumeLevel);
  ApplyLevels(ctx);
}

void SetSoundsVolume(MediaContext& ctx, int percent) {
  ctx.media.preferences.soundsVolume = std::clamp(percent, 0, kMaxVolumeLevel);
  ApplyLevels(ctx);
}

}  // namespace quorral

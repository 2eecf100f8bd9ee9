#pragma once
// The player's own choices that outlast the process: the deck the cards are drawn in and
// the two volume levels. They live in a small file of the client's own,
// "preferences.ini" in the user's XDG configuration folder (usually
// ~/.config/quorral/preferences.ini), apart from the hand records and the quick phrases,
// whose names and contents other programs share:
//
//   [preferences]
//   deck=four-colour          ; or "usual"
//   tune_volume=80            ; 0..100, the background tune
//   sounds_volume=100         ; 0..100, the table's event sounds and the spoken phrases
//
// A missing file, folder or key, and a value that is not one of these (a damaged file,
// a number out of range), read as the default of that key alone; nothing in the file can
// stop the client. A change is written at once, the file replaced as a whole.
#include <string>

namespace quorral {
struct MediaContext;

inline constexpr int kMaxVolumeLevel = 100;

struct Preferences {
  bool fourColourDeck = false;
  int tuneVolume = kMaxVolumeLevel;    // 0..100
  int soundsVolume = kMaxVolumeLevel;  // 0..100
  friend bool operator==(const Preferences&, const Preferences&) = default;
};

// The file's full path, or "" when the user has no configuration folder (then nothing is
// read or written, never a file in the working folder).
std::string PreferencesPath(MediaContext& ctx);
// Launch: reads the file into ctx.media.preferences and hands the volume levels to the
// sound output.
void LoadPreferences(MediaContext& ctx);
// Writes ctx.media.preferences; false when it could not be written (the choices still
// hold for this run).
bool SavePreferences(MediaContext& ctx);

// The card faces in the chosen deck: every card picture on the table, in the hand and on
// the score board is redrawn in it at once, and every card shown later comes in it
// (LoadPicture picks the face). Remembered.
void ChooseDeck(MediaContext& ctx, bool fourColour);
// A volume level, 0..100 (outside, the nearest end), applied to the sound output at once.
// Not written: a slider being dragged sets it many times; the caller saves at the end.
void SetTuneVolume(MediaContext& ctx, int percent);
void SetSoundsVolume(MediaContext& ctx, int percent);
}  // namespace quorral

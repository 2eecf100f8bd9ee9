#pragma once
// The sound switches and the sound files' places. The switches change only through the
// sound settings window and last as long as the process: nothing is kept on disk.
#include <array>
#include <string>

namespace quorral {

// The music files by their place in the table InitMusicPaths builds.
enum MusicEntry {
  kMusicTune = 0,  // the background tune, looped
  kMusicDealing,
  kMusicDiscard,
  kMusicShuffle,
  kMusicDice,
  kMusicWarning,  // the last seconds of the user's play clock
  kMusicEntries
};

struct SoundState {
  bool g_bMusicOn = true;          // the background tune
  bool g_bSystemSoundOn = true;    // the table's event sounds
  bool g_bFunctionSoundOn = true;  // the output itself, the tune at launch and the warning;
                                   // any failure of the output clears it
  bool g_bBlueTable = false;       // the table cloth is the blue one

  // Full paths, built once at launch. The "common" folder beside the program folder is
  // shared with the lobby's other games.
  std::array<std::string, kMusicEntries> musicFiles;
  std::string commonFolder;
  std::string zahongaFolder;  // not played by this client
  std::string tianjinFolder;  // the spoken chat phrases
};

}  // namespace quorral

/*
 * Finds the sound folders beside the program folder and plays the table's sounds through the
 * platform's current sound. StartSound must run first: it fills the music table and the folder
 * paths that later calls look up. PlayWave and PlaySpokenPhrase do nothing while their folder is
 * still empty. Names from callers must be letters and digits ending in ".wav" before they are
 * joined to a folder. A failed platform call clears g_bFunctionSoundOn, which gates StartSound's
 * opening, StopSound and the warning sound.
 */
#include "media/sound.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "base/trace.h"
#include "media/media_context.h"

namespace quorral {

namespace {

// Bare file names inside the music folder, one per entry, in entry order.
constexpr std::string_view kMusicNames[kMusicEntries] = {"majiang.wav", "dapai.wav", "qupai.wav",
                                                         "xipai.wav",   "zhise.wav", "tishi.wav"};

constexpr std::string_view kWaveEnding = ".wav";

bool IsLettersAndDigits(std::string_view part) {
  // An empty part fails, so ".wav" and "pk//a.wav" are refused.
  return !part.empty() && std::all_of(part.begin(), part.end(),
                                      [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Letters and digits with the ".wav" ending: no separator, no "..", nothing that leaves
// the folder the file is looked up in.
bool IsWaveName(std::string_view name) {
  // "sys020.wav" passes, but "a.b.wav" fails on the dot in "a.b".
  return name.ends_with(kWaveEnding) &&
         IsLettersAndDigits(name.substr(0, name.size() - kWaveEnding.size()));
}

// "folder/name.wav" below the common folder, each folder a plain name.
bool IsCommonPath(std::string_view path) {
  // Each step checks and strips one folder name up to its slash. "pk/sys020.wav" checks "pk", then
  // "sys020.wav" as a wave name; a leading slash leaves an empty first part and fails.
  for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos;) {
    if (!IsLettersAndDigits(path.substr(0, slash))) return false;
    path.remove_prefix(slash + 1);
  }
  return IsWaveName(path);
}

std::string Below(const std::string& folder, std::string_view relative) {
  return (std::filesystem::path(folder) / relative).string();
}

void SoundFailed(MediaContext& ctx) {
  ctx.sound.g_bFunctionSoundOn = false;
}

}  // namespace

void InitMusicPaths(MediaContext& ctx) {
  SoundState& s = ctx.sound;
  // The path keeps its "..", since nothing here normalises it.
  s.commonFolder = Below(ctx.platform.programFolder(), "../common");
  for (int entry = 0; entry < kMusicEntries; ++entry)
    s.musicFiles[static_cast<std::size_t>(entry)] =
        Below(s.commonFolder, "music/" + std::string(kMusicNames[entry]));
  s.zahongaFolder = Below(s.commonFolder, "zahonga");
  s.tianjinFolder = Below(s.commonFolder, "tianjin");
}

void InitSound(MediaContext& ctx) {
  if (!ctx.platform.soundOpen()) SoundFailed(ctx);
}

void PlayWaveFile(MediaContext& ctx, const std::string& path, bool loop) {
  Trace(ctx, "sound", path);
  if (!ctx.platform.soundPlay(path, loop)) SoundFailed(ctx);
}

void StopWave(MediaContext& ctx) {
  if (!ctx.platform.soundStop()) SoundFailed(ctx);
}

void SetWaveVolume(MediaContext& ctx, int volume) {
  // Values out of range change nothing. The rest map to attenuation: 0 becomes -3000, 30 dB down,
  // and 3000 becomes 0.
  if (volume < 0 || volume > kFullVolume) return;
  if (!ctx.platform.soundSetVolume(volume - kFullVolume)) SoundFailed(ctx);
}

void StartSound(MediaContext& ctx) {
  InitMusicPaths(ctx);
  // The paths are built even with sound switched off, so the spoken phrases, which check no
  // switch, still find their folder.
  if (!ctx.sound.g_bFunctionSoundOn) return;
  InitSound(ctx);
  StopWave(ctx);
  PlayBackgroundTune(ctx);
}

void StopSound(MediaContext& ctx) {
  if (ctx.sound.g_bFunctionSoundOn) StopWave(ctx);
}

void PlayWarningSound(MediaContext& ctx) {
  if (!ctx.sound.g_bFunctionSoundOn) return;
  PlayWaveFile(ctx, ctx.sound.musicFiles[kMusicWarning], false);
  // The volume is set after the play call, as it applies to the sound now current.
  SetWaveVolume(ctx, kFullVolume);
}

void PlayBackgroundTune(MediaContext& ctx) {
  // This function checks no switch, so its callers decide whether the tune may start.
  PlayWaveFile(ctx, ctx.sound.musicFiles[kMusicTune], true);
  SetWaveVolume(ctx, kFullVolume);
}

void PlayWave(MediaContext& ctx, const std::string& commonPath, int volume) {
  // Before launch there is no folder to look in.
  if (!ctx.sound.g_bSystemSoundOn || ctx.sound.commonFolder.empty() || !IsCommonPath(commonPath))
    return;
  PlayWaveFile(ctx, Below(ctx.sound.commonFolder, commonPath), false);
  SetWaveVolume(ctx, volume);
}

void PlaySpokenPhrase(MediaContext& ctx, const std::string& fileName) {
  if (ctx.sound.tianjinFolder.empty() || !IsWaveName(fileName)) return;
  // The stop comes first and cuts off whatever plays, the tune included. A refused name has
  // already returned before it.
  StopWave(ctx);
  PlayWaveFile(ctx, Below(ctx.sound.tianjinFolder, fileName), false);
  SetWaveVolume(ctx, kFullVolume);
}

}  // namespace quorral

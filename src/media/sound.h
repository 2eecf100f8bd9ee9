#pragma once
// The table's sounds. All of them go through one current sound of the platform: starting
// one stops whatever played, the looping background tune included, and the tune does not
// come back by itself. Failures are never shown: they switch g_bFunctionSoundOn off.
#include <string>

namespace quorral {
struct MediaContext;

// Full volume; the volume runs from 0 (30 dB down) to this, in hundredths of a decibel.
inline constexpr int kFullVolume = 3000;

// Builds the music file table and the sound folders' paths beside the program folder.
void InitMusicPaths(MediaContext& ctx);
// Opens the sound output.
void InitSound(MediaContext& ctx);
// Plays a WAV file (a full path) as the current sound, once or looped.
void PlayWaveFile(MediaContext& ctx, const std::string& path, bool loop);
// Stops the current sound, if any, and rewinds it.
void StopWave(MediaContext& ctx);
// The current sound's volume, 0..kFullVolume; other values are ignored.
void SetWaveVolume(MediaContext& ctx, int volume);

void StartSound(MediaContext& ctx);        // launch: the paths, the output and the tune
void StopSound(MediaContext& ctx);         // unload: the current sound stops
void PlayWarningSound(MediaContext& ctx);  // the last seconds of the play clock
// The background tune from its start, looped, at full volume.
void PlayBackgroundTune(MediaContext& ctx);
// One event sound of the table from the shared sound folder ("pk/sys020.wav",
// "voices/sys010.wav"), when event sounds are on, then the volume.
void PlayWave(MediaContext& ctx, const std::string& commonPath, int volume = kFullVolume);
// A spoken chat phrase, the file name within the phrase folder ("tianjin"): stops what
// plays and plays it once at full volume, whatever the switches say. A name that is not
// letters and digits followed by ".wav" is refused and changes nothing.
void PlaySpokenPhrase(MediaContext& ctx, const std::string& fileName);
}  // namespace quorral

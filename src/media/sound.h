#pragma once
#include <string>

namespace quorral {
struct MediaContext;
void StartSound(MediaContext& ctx);        // music and sound as the settings say
void StopSound(MediaContext& ctx);         // stop the music, close the output
void PlayWarningSound(MediaContext& ctx);  // the last seconds of the play clock
// One event sound of the table from the shared sound folder ("pk/sys020.wav",
// "voices/sys010.wav"), when event sounds are on; volume as the sound settings take it.
void PlayWave(MediaContext& ctx, const std::string& commonPath, int volume = 0);
// A spoken chat phrase, the file name within the phrase folder ("tianjin"): stops what
// plays and plays it once at full volume, whatever the switches say.
void PlaySpokenPhrase(MediaContext& ctx, const std::string& fileName);
}  // namespace quorral

#pragma once
namespace quorral {
struct MediaContext;
void StartSound(MediaContext& ctx);        // music and sound as the settings say
void StopSound(MediaContext& ctx);         // stop the music, close the output
void PlayWarningSound(MediaContext& ctx);  // the last seconds of the play clock
}  // namespace quorral

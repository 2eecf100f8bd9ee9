#pragma once
namespace quorral {
struct Context;
void StartSound(Context& ctx);        // music and sound as the settings say
void StopSound(Context& ctx);         // stop the music, close the output
void PlayWarningSound(Context& ctx);  // the last seconds of the play clock
}  // namespace quorral

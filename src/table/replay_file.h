#pragma once
// The replay file "replays.qr" beside the hand records in the user's data folder: the
// last kMaxReplayHands hands, oldest first (docs/replay-format.md).
#include <string>
#include <vector>

#include "table/replay_record.h"

namespace quorral {
struct MediaContext;

// Full path of the replay file; empty without a data folder (then nothing is kept).
std::string ReplayFilePath(MediaContext& ctx);

struct ReplayFileRead {
  enum class Outcome { Missing, Read, Faulty } outcome = Outcome::Missing;
  std::vector<ReplayHand> hands;  // only when Read
  std::string why;                // only when Faulty
};

// The whole file, strictly: any fault (see DecodeReplays, or a file above the size any
// 100 hands take, or one that cannot be read) makes it Faulty, and none of it is used.
ReplayFileRead ReadReplayFile(const std::string& path);

// Replaces the file as a whole: written to a fresh file beside it, synced, renamed over
// it, so a failed write leaves the old file whole. False when it could not be written.
bool WriteReplayFile(const std::string& path, const std::vector<ReplayHand>& hands);

}  // namespace quorral

#pragma once
// Who sits at the table: one profile per screen position, as the server describes each
// player when they sit down, and the voices the chat speaks their phrases in.
#include <array>
#include <cstdint>

#include "base/text.h"

namespace quorral {

inline constexpr int kVoiceCount = 4;  // voices per sex

struct PlayerProfile {
  Text displayName;
  Text faceCode;         // "m1".."m10" men, "w1".."w10" women
  std::uint8_t sex = 0;  // 0 female, 1 male
  Text location;
  double score = 0;
  double credit = 0;
  double coins = 0;
  Text levelTitle;
  std::uint32_t logins = 0;
  std::uint32_t disconnections = 0;
  std::uint32_t wins = 0;
  std::uint32_t losses = 0;
  Text accountName;
  Text title;
  Text voiceSet;              // "27" once the client has given the player a voice
  Text voice;                 // "10", "20", "30" or "40"
  std::uint8_t voiceSex = 0;  // 2 female, 3 male; 0 before a voice is given
};

struct SeatingState {
  std::array<PlayerProfile, 4> profiles;  // by screen position
  // PlayerInfo messages since the last new-hand or session reset; the voices are handed
  // out when it reaches 3.
  int profileCount = 0;
  std::array<bool, kVoiceCount> femaleVoiceTaken{};
  std::array<bool, kVoiceCount> maleVoiceTaken{};
  // The voices have been handed out at this table: a player who sits down later gets a
  // free one of their own instead of the code the server sent.
  bool voicesAssigned = false;
};

}  // namespace quorral

#pragma once
// What the table shows of a player, and the computer players' profiles.

#include <cstdint>
#include <string>
#include <vector>

namespace quorral::server::table {

// What the table shows about a seated player. Texts are GBK bytes, as they
// travel on the wire.
struct PlayerProfile {
  // The player's identity at the table: unique among the seated players,
  // at most 16 bytes.
  std::string account;
  std::string displayName;
  // "m1".."m10" or "w1".."w10".
  std::string face = "m1";
  bool male = true;
  std::string location;
  std::string levelTitle;
  std::string title;
  std::int64_t coins = 0;
  std::int64_t score = 0;
  std::int32_t logins = 0;
  std::int32_t wins = 0;
  std::int32_t losses = 0;
};

inline constexpr std::size_t kAccountMaxBytes = 16;

// Profiles for the computer players of one table: `count` different
// believable players, chosen by the seed so that a scripted run always
// shows the same ones.
std::vector<PlayerProfile> computerProfiles(std::uint64_t seed, int count);

// A person's profile from the name it logged in with. There is no account
// store yet, so every person starts with the same coins and title.
PlayerProfile personProfile(const std::string& loginName);

// `wanted`, cut to kAccountMaxBytes, or a variant of it ("name#2") that no
// name in `taken` has; an empty name becomes "player".
std::string uniqueAccount(const std::string& wanted, const std::vector<std::string>& taken);

}  // namespace quorral::server::table

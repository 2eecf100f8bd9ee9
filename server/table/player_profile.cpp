/*
 * Builds the profiles the table shows. Computer players are drawn from a fixed pool of ten by a
 * seed-chosen start and a step of three. A person gets a fresh profile from its login name with
 * the standard purse. uniqueAccount turns a wanted name into one that matches no name in the taken
 * list, cutting it to the account limit and appending a counter when needed.
 */
#include "table/player_profile.h"

#include <algorithm>
#include <array>

namespace quorral::server::table {

namespace {

// Chinese names and titles in GBK, the wire's text encoding.
const std::array<PlayerProfile, 10> kComputerPool{{
    {"cpu-laowang", "\xc0\xcf\xcd\xf5", "m3", true, "\xb1\xb1\xbe\xa9", "\xbd\xf8\xca\xbf",
     "\xb8\xdf\xca\xd6", 86'400, 1'320, 412, 233, 190},
    {"cpu-xiaoli", "\xd0\xa1\xc0\xee", "m7", true, "\xc9\xcf\xba\xa3", "\xd0\xe3\xb2\xc5",
     "\xc5\xc6\xd3\xd1", 23'150, 410, 96, 51, 48},
    {"cpu-zhangjie", "\xd5\xc5\xb4\xf3\xbd\xe3", "w2", false, "\xb9\xe3\xd6\xdd",
     "\xbe\xd9\xc8\xcb", "\xc5\xc6\xd3\xd1", 47'800, 780, 230, 120, 104},
    {"cpu-liushifu", "\xc1\xf5\xca\xa6\xb8\xb5", "m5", true, "\xb3\xc9\xb6\xbc", "\xd7\xb4\xd4\xaa",
     "\xb8\xdf\xca\xd6", 152'000, 2'940, 870, 511, 402},
    {"cpu-aqiang", "\xb0\xa2\xc7\xbf", "m9", true, "\xba\xbc\xd6\xdd", "\xc6\xe5\xcd\xaf",
     "\xd0\xc2\xca\xd6", 8'200, 95, 31, 12, 17},
    {"cpu-chenayi", "\xb3\xc2\xb0\xa2\xd2\xcc", "w6", false, "\xc4\xcf\xbe\xa9", "\xd0\xe3\xb2\xc5",
     "\xc5\xc6\xd3\xd1", 31'600, 520, 160, 80, 77},
    {"cpu-zhouxm", "\xd6\xdc\xd0\xa1\xc3\xc3", "w1", false, "\xce\xe4\xba\xba", "\xc6\xe5\xcd\xaf",
     "\xd0\xc2\xca\xd6", 12'700, 150, 44, 20, 23},
    {"cpu-zhaolaoshi", "\xd5\xd4\xc0\xcf\xca\xa6", "m10", true, "\xce\xf7\xb0\xb2",
     "\xbd\xf8\xca\xbf", "\xb8\xdf\xca\xd6", 64'900, 1'180, 350, 190, 150},
    {"cpu-sundage", "\xcb\xef\xb4\xf3\xb8\xe7", "m1", true, "\xb1\xb1\xbe\xa9", "\xbe\xd9\xc8\xcb",
     "\xc5\xc6\xd3\xd1", 39'000, 660, 205, 101, 98},
    {"cpu-wujie", "\xce\xe2\xbd\xe3", "w8", false, "\xc9\xcf\xba\xa3", "\xd7\xb4\xd4\xaa",
     "\xb8\xdf\xca\xd6", 118'500, 2'310, 640, 360, 270},
}};

// The same starting purse for every person, since nothing stores a balance between runs.
constexpr std::int64_t kPersonCoins = 20'000;

}  // namespace

std::vector<PlayerProfile> computerProfiles(std::uint64_t seed, int count) {
  std::vector<PlayerProfile> chosen;
  // The seed picks only the first profile, and the rest follow at steps of three. For example,
  // seed 12 with count 3 picks profiles 2, 5 and 8.
  const std::size_t start = seed % kComputerPool.size();
  // An odd step is coprime with 10 only when it is not 5; 3 visits every
  // profile before repeating one.
  for (int i = 0; i < count; ++i)
    chosen.push_back(
        kComputerPool[(start + 3 * static_cast<std::size_t>(i)) % kComputerPool.size()]);
  return chosen;
}

PlayerProfile personProfile(const std::string& loginName) {
  PlayerProfile profile;
  // The raw login name serves as both identity and shown name. It is not checked here against the
  // other seats.
  profile.account = loginName;
  profile.displayName = loginName;
  // A newcomer: the table shows "[新手] name", and 新手 as the level too.
  profile.title = "\xd0\xc2\xca\xd6";
  profile.levelTitle = "\xd0\xc2\xca\xd6";
  profile.coins = kPersonCoins;
  profile.logins = 1;
  return profile;
}

std::string uniqueAccount(const std::string& wanted, const std::vector<std::string>& taken) {
  const std::string base =
      wanted.empty() ? std::string("player") : wanted.substr(0, kAccountMaxBytes);
  // Comparison is exact byte for byte, so a name differing from a taken one only in letter case
  // counts as free.
  const auto free = [&](const std::string& name) {
    return std::find(taken.begin(), taken.end(), name) == taken.end();
  };
  // A name nobody holds comes back as it is, with no suffix.
  if (free(base)) return base;
  // Counting starts at 2 and goes up until a free candidate appears.
  for (int n = 2;; ++n) {
    const std::string suffix = '#' + std::to_string(n);
    // The base is shortened so that base plus suffix stays within kAccountMaxBytes. For example, a
    // taken 16-byte name becomes its first 14 bytes plus "#2", and "#10" keeps only 13 bytes.
    const std::string candidate = base.substr(0, kAccountMaxBytes - suffix.size()) + suffix;
    if (free(candidate)) return candidate;
  }
}

}  // namespace quorral::server::table

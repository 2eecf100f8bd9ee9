#pragma once
// The titles the table shows for an account, from its record.

#include <cstdint>
#include <string>

namespace quorral::club {

// The level title from the score: 棋童, 秀才, 举人, 进士, 状元 (UTF-8).
std::string levelTitleFor(std::int64_t score);
// The title from the hands played: 新手, 牌友, 高手 (UTF-8).
std::string titleFor(std::int32_t handsPlayed);

}  // namespace quorral::club

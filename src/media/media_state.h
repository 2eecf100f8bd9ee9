#pragma once
#include <array>
#include <cstdint>

#include "media/preferences.h"

namespace quorral {

// Resource ids of the changeable pictures, chosen once for the screen's scale.
// An entry of 0 has no picture.
struct PictureTables {
  std::array<int, 64> cardFaces{};  // by FaceCode
  std::array<int, 21> leftFans{};   // entry k: k + 1 cards; 20: the full fan
  std::array<int, 21> topFans{};
  std::array<int, 21> rightFans{};
  std::array<int, 20> buttons{};  // AnNiu: normal 2i, highlighted 2i + 1
  std::array<int, 8> dialogButtons{};
  std::array<int, 10> actionButtons{};  // Operation
  std::array<int, 20> portraits{};
  std::array<int, 4> readyMarks{};
};

struct MediaState {
  PictureTables pictures;
  Preferences preferences;  // the deck and the volumes, kept on disk between runs
  // Hands settled since the user sat down: the section of the hand records the
  // settlement writes next is this number after it has been raised.
  std::int16_t g_iHandNo = 0;
  // Each position's coins won and lost since the user sat down, as the tally shows them.
  std::array<std::int64_t, 4> g_curTally{};
};

}  // namespace quorral

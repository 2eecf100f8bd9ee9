#pragma once
#include <array>

namespace quorral {

struct TableState {
  float g_fScaleX = 1.0f;
  float g_fScaleY = 1.0f;
  std::array<bool, 9> g_bButtonPressed{};
  std::array<bool, 9> g_bButtonHover{};
  std::array<bool, 5> g_bOperationHover{};
  bool ChromeIdle = true;
  bool g_bReadyHover = false;  // the ready button lights up under the mouse
  bool g_bChatAllowed = false;
  std::array<bool, 8> g_bCallButtonShown{};
};

}  // namespace quorral

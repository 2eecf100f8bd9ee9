#pragma once
#include <array>
#include <cstdint>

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
  bool g_bPageError = false;  // a page failed to load: the pane stays hidden for the run

  // Anchors of the hand row and the call buttons, scaled; set with every table reset.
  std::int16_t g_iHandTop = 565;  // top edge of an unselected hand card
  std::int16_t g_iHandLeft = 346;
  std::int16_t g_iDealFromX = 800;
  std::int16_t g_iCallRowLeft = 275;
  std::int16_t g_iCallRowTop = 475;
};

}  // namespace quorral

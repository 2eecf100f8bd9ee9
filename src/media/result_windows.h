#pragma once
// The windows that show results and people rather than cards: the score board of one hand
// ("战绩板"), the running tally of every hand since the user sat down ("英雄榜") and the
// profile of the player whose face the mouse rests on. The settlement writes the board and
// the tally, the seat handlers their faces and names, the table window the profile.
// Places are in pixels of the window (the layout was drawn in twips: 15 to a pixel).
#include <array>

#include "base/window_model.h"

namespace quorral {

// The ink of the result windows' texts.
inline constexpr ui::Rgb kResultInk{90, 30, 20};
// The score board's player names (&H80FFFF), pale on its dark band.
inline constexpr ui::Rgb kScoreNameColour{255, 255, 128};

// "战绩板": one column per table position.
class ScoreModel : public ui::WindowModel {
 public:
  ScoreModel();
  ui::Family Tou;     // 0..3: the faces
  ui::Family ID;      // 0..3: the names
  ui::Family State;   // 0..3: the settlement lines; 4..7: the final results of 0..3
  ui::Family Image1;  // 0..1: both close the board
  // Made translucent and placed at its first showing; after that only shown and hidden,
  // so it keeps its place (a drag included) and its lines.
  bool loaded = false;
};

// "英雄榜": one row per finished hand, the running totals beneath.
class HeroModel : public ui::WindowModel {
 public:
  HeroModel();
  ui::Element& Label1;  // "局 数"
  ui::Element& Num;     // the hand numbers, padded to 12 characters
  ui::Family Tou;
  ui::Family ID;
  ui::Family Grade;     // 0..3: each position's result of each hand
  ui::Element& Label2;  // "输赢总分："
  ui::Family sunScore;  // 0..3: the running totals
  ui::Family Image1;    // 0..1: both close the tally
  bool loaded = false;  // as the score board's
};

// The profile of one player: nine caption labels and nine values.
class InformationModel : public ui::WindowModel {
 public:
  InformationModel();
  std::array<ui::Element*, 9> captions{};  // Label1 .. Label9
  ui::Family Inf;                          // 0..8: the values
};

}  // namespace quorral

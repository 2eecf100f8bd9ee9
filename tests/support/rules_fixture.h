#pragma once
// A client context for the card rules: cards by name, a hand laid out on the hand row.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/client_core.h"
#include "fake_platform.h"
#include "rules/card.h"

namespace quorral::testing {

// Suit bits by letter: D diamonds, C clubs, H hearts, S spades.
int SuitBit(char suit);
// "5H", "10S", "KD", "AC", "2S", "SJ" (small joker), "BJ" (big joker).
CardValue Card(const std::string& name);
std::vector<CardValue> Cards(std::initializer_list<const char*> names);
std::string CardName(CardValue card);
std::string CardNames(const std::vector<CardValue>& cards);

class RulesTest : public ::testing::Test {
 protected:
  RulesTest();
  // The user's hand: entry i in slot i, all lowered on the hand row.
  void SetHand(const std::vector<CardValue>& cards);
  std::vector<CardValue> HandValues() const;
  void Raise(std::initializer_list<int> entries);
  void SetTrump(int rank, int suitBit, bool suitKnown = true);

  FakePlatform platform;
  ClientCore core{platform};
  Context& ctx = core.context();
};

}  // namespace quorral::testing

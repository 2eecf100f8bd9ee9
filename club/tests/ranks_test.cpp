#include "club/ranks.h"

#include <gtest/gtest.h>

namespace quorral::club {
namespace {

TEST(RanksTest, LevelTitleChangesAtEachThreshold) {
  const struct {
    std::int64_t score;
    const char* title;
  } cases[] = {{-5, "棋童"},  {0, "棋童"},    {49, "棋童"},     {50, "秀才"},
               {199, "秀才"}, {200, "举人"},  {499, "举人"},    {500, "进士"},
               {999, "进士"}, {1000, "状元"}, {1000000, "状元"}};
  for (const auto& c : cases) EXPECT_EQ(levelTitleFor(c.score), c.title) << "score " << c.score;
}

TEST(RanksTest, TitleChangesWithHandsPlayed) {
  const struct {
    std::int32_t hands;
    const char* title;
  } cases[] = {{0, "新手"},   {19, "新手"},  {20, "牌友"},
               {199, "牌友"}, {200, "高手"}, {5000, "高手"}};
  for (const auto& c : cases) EXPECT_EQ(titleFor(c.hands), c.title) << "hands " << c.hands;
}

}  // namespace
}  // namespace quorral::club

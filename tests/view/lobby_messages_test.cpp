// The lobby's list reads the table's answers against the request they answer.
#include <gtest/gtest.h>

#include "table_messages.h"

namespace quorral::lobby {
namespace {

TEST(LobbyMessages, AnswersReadAgainstTheLastRequest) {
  // One message number can mean different things by request: 1024 reads as idle after kAskState,
  // as left after either leave request, and as both after 0.
  const struct {
    int message, lastRequest;
    const char* meaning;
  } cases[] = {
      {1024, kAskState, "空闲：没有牌局在进行"},
      {1024, kLeaveNow, "已离开牌桌"},
      {1024, kLeaveWhenFree, "已离开牌桌"},
      {1024, 0, "空闲，或已离开牌桌"},
      {1125, kAskState, "牌局进行中，现在不能离开"},
      {1125, kLeaveWhenFree, "牌局进行中，现在不能离开"},
      {1126, kLeaveWhenFree, "正在登录，请稍后再试"},
      {22, kConnectAgain, "客户端正在连接服务器（或登录被拒绝）"},
      {771, kConnectAgain, "已连接服务器，或登录成功"},
      {1127, 0, "已发牌"},
      {9, 0, "未知消息"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.message << " after " << c.lastRequest);
    // The expected texts are UTF-8 literals; a number with no meaning, such as 9, reads as
    // unknown.
    EXPECT_EQ(describeTableMessage(c.message, c.lastRequest), QString::fromUtf8(c.meaning));
  }
}

}  // namespace
}  // namespace quorral::lobby

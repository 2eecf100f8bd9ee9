/*
 * Turns a message number from the table into a Chinese line for the lobby's list; unknown numbers
 * get a fixed unknown-message text.
 */
#include "table_messages.h"

namespace quorral::lobby {

QString describeTableMessage(int message, int lastRequest) {
  switch (message) {
    case 22: return QStringLiteral("客户端正在连接服务器（或登录被拒绝）");
    case 771: return QStringLiteral("已连接服务器，或登录成功");
    case 1127: return QStringLiteral("已发牌");
    case 1125: return QStringLiteral("牌局进行中，现在不能离开");
    case 1126: return QStringLiteral("正在登录，请稍后再试");
    // Only 1024 is read against lastRequest. With 0 or any other request it falls to the combined
    // text.
    case 1024:
      switch (lastRequest) {
        case kAskState: return QStringLiteral("空闲：没有牌局在进行");
        case kLeaveWhenFree:
        case kLeaveNow: return QStringLiteral("已离开牌桌");
        default: return QStringLiteral("空闲，或已离开牌桌");
      }
    default: return QStringLiteral("未知消息");
  }
}

}  // namespace quorral::lobby

#pragma once
// What the table's messages to the lobby mean, for the lobby's list. The answers 1024,
// 1125 and 1126 say more when read against the request they answer.
#include <QString>

namespace quorral::lobby {

// The lobby's requests to the table.
enum TableRequest : int {
  kConnectAgain = 22,
  kLeaveWhenFree = 771,
  kLeaveNow = 1024,
  kAskState = 1125,
};

// The message the table posted, read as an answer to the last request sent (0: none).
QString describeTableMessage(int message, int lastRequest);

}  // namespace quorral::lobby

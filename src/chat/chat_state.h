#pragma once
// The state of chat and speech. The line being sent waits in the session's state
// (pendingChatText), since the send queue writes it into the packet.
#include <cstdint>

#include "base/text.h"

namespace quorral {

struct ChatState {
  // Enter may send; false for the rate limit's pause after an accepted Enter.
  bool g_bChatReady = true;
  // The address at the head of the input line, "你对" + nickname + "说 ：", or "".
  Text g_strChatPrefix;
  // The seat mask of the addressed player; 0 when nobody is addressed or the seat is unknown.
  std::uint8_t g_iChatTarget = 0;
  // The text that followed the old prefix when the user addresses another player.
  Text g_strChatRest;
  // The input line as it stood before a Backspace that reached into the prefix, and the
  // flag that the edit which follows drops the prefix instead of deleting one character.
  Text chatSaved;
  bool chatCancel = false;
  // Whether the quick-phrase lists have been read from the phrase file (on first showing).
  bool phrasesLoaded = false;
};

}  // namespace quorral

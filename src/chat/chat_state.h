#pragma once
// The state of chat and speech. The line being sent waits in the session's state
// (pendingChatText), since the send queue writes it into the packet.
namespace quorral {

struct ChatState {};

}  // namespace quorral

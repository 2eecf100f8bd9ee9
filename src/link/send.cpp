#include "link/send.h"

#include <algorithm>

#include "base/gbk.h"
#include "link/link_context.h"
#include "link/messages.h"

namespace quorral {

namespace {

constexpr int kChatCharacterLimit = 100;
// One packet less than the ring: equal indices mean empty, so 127 is all it can hold.
constexpr int kSendRingCapacity = kRingSize - static_cast<int>(kPacketSize);

void WriteChatText(LinkContext& ctx, Packet& packet) {
  Text& pending = ctx.session.pendingChatText;
  const Text text = pending.substr(0, kChatCharacterLimit);
  const auto bytes = gbk::encode(text);
  auto out = packet.bytes();
  std::size_t offset = wire::ChatLineOut::kLayout[3].offset;
  for (const std::uint8_t byte : bytes) out[offset++] = byte;
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(offset), out.end(), 0);
  pending.clear();
}

}  // namespace

int RingFill(int read, int write) {
  return (write - read + kRingSize) % kRingSize;
}

void SendPacket(LinkContext& ctx, Packet packet) {
  SessionState& s = ctx.session;
  if (packet.type() == static_cast<std::uint8_t>(wire::Sent::ChatLine)) {
    if (s.pendingChatText.empty()) return;
    WriteChatText(ctx, packet);
  }
  packet.setU16(kSessionTag, s.SessionTag);

  // A full ring keeps what it holds: the new packet is refused, and the user told once.
  if (RingFill(s.SendRead, s.SendWrite) + static_cast<int>(kPacketSize) > kSendRingCapacity) {
    if (s.droppedSends++ == 0) ctx.MainForm.Sysmsg[1].addRow(u"网络拥塞，有消息未能发出。");
    return;
  }
  for (const std::uint8_t byte : packet.bytes()) {
    s.SendRing[static_cast<std::size_t>(s.SendWrite)] = byte;
    s.SendWrite = (s.SendWrite + 1) % kRingSize;
  }
  s.g_bSendPending = true;
  s.sendTicks = 0;
}

}  // namespace quorral

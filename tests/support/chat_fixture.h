#pragma once
// A client at the table with four named players around it, and chat lines as the server
// sends them. The user sits at seat mask 2; the others at masks 4 (left), 8 (across) and
// 1 (right).
#include <string>

#include "base/gbk.h"
#include "table_fixture.h"

namespace quorral::testing {

inline constexpr std::uint8_t kLeftSeat = 4, kAcrossSeat = 8, kRightSeat = 1;

struct ChatLineFields {
  std::uint8_t sender = 0;  // seat mask; 0 the server
  Text text;
  std::uint8_t quickPhrase = 0;
  std::uint8_t speak = 0;
  std::uint8_t addressed = 0;
  std::uint8_t phraseGroup = 0;
  std::uint8_t phraseNumber = 0;
};

class ChatTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    const Text names[4] = {u"alice", u"bob", u"cara", u"dan"};
    const std::uint8_t seats[4] = {kSeat, kLeftSeat, kAcrossSeat, kRightSeat};
    for (int p = 0; p < 4; ++p) {
      ctx.seating.profiles[static_cast<std::size_t>(p)].displayName = names[p];
      ctx.rules.g_Players[static_cast<std::size_t>(p)].SeatMask = seats[p];
    }
  }

  static Packet ChatPacket(const ChatLineFields& f) {
    Packet packet = ServerPacket(19, {{5, f.quickPhrase},
                                      {6, f.sender},
                                      {9, f.speak},
                                      {11, f.addressed},
                                      {13, f.phraseGroup},
                                      {15, f.phraseNumber}});
    const std::vector<std::uint8_t> bytes = gbk::encode(f.text);
    for (std::size_t i = 0; i < bytes.size() && 16 + i < 216; ++i) packet[16 + i] = bytes[i];
    return packet;
  }
  void Receive(const ChatLineFields& f) {
    ReceiveThroughPump(ChatPacket(f));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }

  // The user typing into the input line, as the platform reports an edit.
  void Type(const Text& text) {
    ctx.MainForm.Chat.text = text;
    ctx.MainForm.Chat.caret = static_cast<int>(text.size());
    core.onTextChanged("MainForm", "Chat", 0);
  }
  bool Enter() { return Key(key::kEnter); }

  const std::vector<Text>& History() const { return ctx.Talk.Text1.rows; }
  Text SystemLine(int i) const {
    const auto& rows = ctx.MainForm.Sysmsg[i].rows;
    return rows.empty() ? Text() : rows.front();
  }
  // The text of a sent chat packet.
  static Text SentText(const Packet& packet) {
    const auto bytes = packet.bytes();
    return gbk::decode(std::span<const std::uint8_t>(bytes).subspan(16, 200));
  }
};

}  // namespace quorral::testing

// Decoding of the received messages and their routing by type.
#include "session/dispatcher.h"

#include <gtest/gtest.h>

#include "client_fixture.h"
#include "link/messages.h"

namespace quorral::testing {
namespace {

class DispatchTest : public ClientTest {
 protected:
  void SetUp() override { LaunchAndLogIn(); }
};

// QUORRAL_RECEIVED_MESSAGES expands QUORRAL_RECORD once per received message, replacing every
// handler with one that records its name. The test therefore sees which handler ran, and how many
// did.
TEST_F(DispatchTest, EachKnownTypeReachesItsHandler) {
  std::vector<std::string> seen;
#define QUORRAL_RECORD(number, name) \
  ctx.handlers.name = [&](SessionContext&, const wire::name&) { seen.push_back(#name); };
  QUORRAL_RECEIVED_MESSAGES(QUORRAL_RECORD)
#undef QUORRAL_RECORD
  const std::vector<std::pair<std::uint8_t, std::string>> routes = {
      {1, "Deal"},         {2, "TrumpCall"},      {3, "Kitty"},       {4, "CounterTurn"},
      {6, "PlayTurn"},     {9, "HandResult"},     {16, "PlayerQuit"}, {18, "LoginReply"},
      {19, "ChatLine"},    {20, "PlayerInfo"},    {21, "PlayerLeft"}, {22, "TableClosed"},
      {23, "PlayerReady"}, {29, "ReconnectReply"}};
  for (const auto& [type, name] : routes) {
    seen.clear();
    // Each packet carries only its type byte, so this checks routing alone, not decoding.
    DispatchPacket(ctx, ServerPacket(type));
    EXPECT_EQ(seen, std::vector<std::string>{name}) << "type " << int(type);
  }
  // Types with no route reach no handler, yet the session tag is still taken from the packet:
  // 0x4242 lands in SessionTag.
  for (std::uint8_t unknown : {0, 5, 7, 8, 10, 24, 28, 30, 255}) {
    seen.clear();
    DispatchPacket(ctx, ServerPacket(unknown, {}, 0x4242));
    EXPECT_TRUE(seen.empty()) << "type " << int(unknown);
    EXPECT_EQ(ctx.session.SessionTag, 0x4242);
  }
}

// The count sits at byte 8. A deal holds up to 18 cards and a kitty up to 6, so each passes at its
// limit and ends the client one above it.
TEST_F(DispatchTest, CountAboveWhatTheRecordHoldsIsARunTimeError) {
  struct Case {
    std::uint8_t type;
    std::size_t countOffset;
    std::uint8_t count;
    bool fatal;
  } cases[] = {{1, 8, 18, false}, {1, 8, 19, true}, {3, 8, 6, false}, {3, 8, 7, true}};
  for (const Case& c : cases) {
    // Each case builds a fresh platform and client, so a client ended by one case does not carry
    // into the next.
    FakePlatform p;
    ClientCore client(p);
    p.attach(client);
    // The lobby window is added so that a restore can be seen in the window commands.
    const ForeignWindow lobbyWindow = p.addWindow(u"Harrowmere");
    p.commandLineText = kPlayerLine;
    client.onLoad();
    // The user sits at seat 0; the messages name seat 1 (the kitty's taker).
    client.context().rules.g_Players[0].SeatMask = 1;
    // Byte 6 is 2, seat 1's mask, while the user's mask is 1.
    p.serverSends(250, Bytes(ServerPacket(c.type, {{6, 2}, {c.countOffset, c.count}})));
    p.runUntil(500);
    EXPECT_EQ(client.ended(), c.fatal) << "type " << int(c.type) << " count " << int(c.count);
    // A restore counts only when it is the last window command and it targets the lobby window.
    const bool restored = !p.windowCommands.empty() &&
                          p.windowCommands.back().window == lobbyWindow &&
                          p.windowCommands.back().command == ForeignWindowCommand::Restore;
    EXPECT_EQ(restored, c.fatal);
  }
}

TEST_F(DispatchTest, HandlerErrorRestoresTheLobbyAndEnds) {
  ctx.handlers.PlayTurn = [](SessionContext& c, const wire::PlayTurn& m) {
    // The wire value 40 is used as the index into cardImage1.
    c.MainForm.cardImage1[m.cardCount];  // a wire value used as an element index
  };
  ReceiveThroughPump(ServerPacket(6, {{17, 40}}));
  EXPECT_TRUE(core.ended());
  // The end reason names the element family that the bad index hit.
  EXPECT_NE(core.endReason().find("cardImage1"), std::string::npos) << core.endReason();
  EXPECT_EQ(lobbyRestores(), 1);
  // Nothing runs after the end.
  const auto sentBefore = platform.sent.size();
  platform.runFor(10000);
  EXPECT_EQ(platform.sent.size(), sentBefore);
}

TEST(MessageDecoding, TextFieldsEndAtZeroOrAtTheFieldsEnd) {
  Packet packet = ServerPacket(20);
  // The display name fills all 32 bytes from 16 to 47 with no zero, and decoding must stop at the
  // field's end rather than run into the face code at 48.
  for (std::size_t i = 16; i < 48; ++i) packet[i] = 'n';  // display name fills all 32
  packet[48] = 'w';
  packet[49] = '3';
  for (std::size_t i = 168; i < 184; ++i) packet[i] = 'a';  // account fills all 16
  packet[184] = 0xB4;                                       // 大 in GBK, then a zero
  packet[185] = 0xF3;
  // Only the low bits count: 0xF2 gives seat mask 2 and 0x84 gives 4.
  packet[6] = 0xF2;  // high bits are not part of the seat mask
  packet[226] = 0x84;
  const wire::PlayerInfo info = wire::PlayerInfo::decode(packet);
  EXPECT_EQ(info.displayName, Text(32, u'n'));
  EXPECT_EQ(info.account, Text(16, u'a'));
  EXPECT_EQ(info.faceCode, u"w3");
  EXPECT_EQ(info.title, u"大");
  EXPECT_EQ(info.receiver, 2);
  EXPECT_EQ(info.described, 4);
}

TEST(MessageDecoding, SixtyFourBitCountsAndThirtyTwoBitFigures) {
  Packet packet = ServerPacket(20);
  // The eight bytes 96 to 103 are read little-endian: 2^56 + 16. At that size doubles step by 16,
  // so the double holds this value exactly.
  packet[96] = 0x10;  // coins: 0x0100000000000010
  packet[103] = 0x01;
  packet[80] = 0xFF;   // score: 255
  // Bytes 152 to 155 are read little-endian: 01 00 02 00 gives 0x00020001.
  packet[152] = 0x01;  // logins: 0x00020001
  packet[154] = 0x02;
  const wire::PlayerInfo info = wire::PlayerInfo::decode(packet);
  EXPECT_DOUBLE_EQ(info.coins, 72057594037927952.0);
  EXPECT_DOUBLE_EQ(info.score, 255.0);
  EXPECT_EQ(info.logins, 0x00020001u);
}

TEST(MessageDecoding, LoginReplyAddressStopsAtZero) {
  // Byte 9 carries the auto threshold and byte 15 the result. The address starts at byte 16 and
  // stops at the first zero, so an all-zero field gives an empty address.
  Packet packet = ServerPacket(18, {{9, 3}, {15, 1}});
  EXPECT_EQ(wire::LoginReply::decode(packet).adAddress, "");
  const std::string url = "http://example.test/ad";
  std::copy(url.begin(), url.end(), packet.bytes().begin() + 16);
  const wire::LoginReply reply = wire::LoginReply::decode(packet);
  EXPECT_EQ(reply.adAddress, url);
  EXPECT_EQ(reply.autoThreshold, 3);
  EXPECT_EQ(reply.result, wire::LoginReply::Accepted);
}

TEST(MessageDecoding, DealReadsLittleEndianCardCodes) {
  // Byte 8 gives a count of two, so only the codes at 16 and 20 are read.
  Packet packet = ServerPacket(1, {{6, 4}, {8, 2}, {10, 5}, {11, 3}, {12, 7}, {13, 0x12}});
  packet.setU32({16, 4}, 0x2A00020E);
  packet.setU32({20, 4}, 0x35000010);
  packet.setU32({24, 4}, 0xDEADBEEF);  // beyond the count: not read
  const wire::Deal deal = wire::Deal::decode(packet);
  EXPECT_EQ(deal.cards, (std::vector<std::uint32_t>{0x2A00020E, 0x35000010}));
  EXPECT_EQ(deal.receiver, 4);
  EXPECT_EQ(deal.ownLevel, 5);
  EXPECT_EQ(deal.otherLevel, 3);
  EXPECT_EQ(deal.rankPlayed, 7);
  EXPECT_EQ(deal.dealer, 2);
}

// Every expected packet starts from the default Packet with only the listed bytes set, so any
// other byte the encoder sets fails the comparison. Byte 3 is the type: 2 for calls, 4 for the
// bury, 7 for a play, 16 for ready or leave and 24 for the keep-alive.
TEST(MessageEncoding, SentMessagesSetOnlyTheirFields) {
  struct Case {
    const char* name;
    Packet packet;
    std::vector<std::pair<std::size_t, std::uint8_t>> expected;
  };
  // The six buried card codes go one per byte, from 16 to 21.
  wire::BuryKittyOut bury{8, 25, {1, 2, 3, 4, 5, 53}};
  const Case cases[] = {
      {"call",
       wire::TrumpCallOut{2, 1, 9, 2, 0, 4, 1, 2}.encode(),
       {{3, 2}, {6, 2}, {8, 1}, {9, 9}, {10, 2}, {12, 4}, {13, 1}, {14, 2}}},
      {"pass",
       wire::TrumpCallOut{2, 0, 0, 0, 8, 0, 1, 8}.encode(),
       {{3, 2}, {6, 2}, {11, 8}, {13, 1}, {14, 8}}},
      {"deal finished", wire::TrumpCallOut{4, 3}.encode(), {{3, 2}, {6, 4}, {8, 3}}},
      {"bury",
       bury.encode(),
       {{3, 4}, {6, 8}, {12, 25}, {16, 1}, {17, 2}, {18, 3}, {19, 4}, {20, 5}, {21, 53}}},
      {"play",
       wire::PlayCardsOut{1, 2, 1, {1, 4, 0, 7}}.encode(),
       {{3, 7}, {6, 1}, {15, 2}, {17, 1}, {18, 1}, {19, 4}, {21, 7}}},
      {"ready", wire::ReadyLeaveOut{4, true}.encode(), {{3, 16}, {6, 4}, {15, 1}}},
      {"leave", wire::ReadyLeaveOut{4, false}.encode(), {{3, 16}, {6, 4}}},
      {"keep-alive", wire::KeepAliveOut{8}.encode(), {{3, 24}, {6, 8}}},
  };
  for (const Case& c : cases) {
    Packet expected;
    for (const auto& [offset, value] : c.expected) expected[offset] = value;
    EXPECT_EQ(c.packet, expected) << c.name;
  }
}

TEST(MessageEncoding, ReconnectIsTheLoginWithTypeAndTag) {
  Packet login = wire::encodeLogin({'b', 'o', 'b'}, {'x', 'y'});
  // The conversion sets the type to 28 and writes the tag 0xBEEF little-endian at 260 and 261, as
  // 0xEF then 0xBE. The fields at 16 and 32 keep the login's bytes.
  wire::turnLoginIntoReconnect(login, 0xBEEF);
  EXPECT_EQ(login[3], 28);
  EXPECT_EQ(login[16], 'b');
  EXPECT_EQ(login[32], 'x');
  EXPECT_EQ(login[260], 0xEF);
  EXPECT_EQ(login[261], 0xBE);
}

}  // namespace
}  // namespace quorral::testing

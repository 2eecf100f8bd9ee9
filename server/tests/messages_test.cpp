/*
 * Fixes the login wire format byte by byte: the LoginReply encoder, the Login decoder with its
 * field ends and zero tail, and the describe functions that turn packets into log lines. Expected
 * packets start from a zeroed byte array with only the listed offsets set. Every byte of the
 * encoded packet is compared, so any stray byte fails the test. The describe tests check that the
 * verification string shows up only as its length.
 */
#include "wire/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorral::server::wire {
namespace {

// Offsets are written out here rather than taken from layout.h, so a field
// moved in the table shows up as a failure instead of moving with it.
Packet::Bytes bytesWith(const std::map<std::size_t, std::uint8_t>& set) {
  // Value-initialised, so every unlisted byte is zero; at() throws for an offset past the packet.
  Packet::Bytes bytes{};
  for (const auto& [offset, value] : set) bytes.at(offset) = value;
  return bytes;
}

void putText(Packet::Bytes& bytes, std::size_t offset, const std::string& text) {
  // Copies the text without a terminating zero; the zero comes from bytesWith's zeroed array.
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

struct ReplyCase {
  std::string name;
  LoginReply reply;
  std::uint16_t tag;
};

// Lets gtest print each case by its name instead of as raw object bytes.
void PrintTo(const ReplyCase& c, std::ostream* out) {
  *out << c.name;
}

class LoginReplyEncoding : public testing::TestWithParam<ReplyCase> {};

TEST_P(LoginReplyEncoding, HasExactlyTheListedBytes) {
  const ReplyCase& c = GetParam();
  // Type 18 goes at byte 3. The tag is stored little-endian in bytes 260 and 261, so 0x0102 puts
  // 0x02 at 260 and 0x01 at 261.
  Packet::Bytes expected = bytesWith({{3, 18},
                                      {6, c.reply.seatMask},
                                      {9, c.reply.autoThreshold},
                                      {15, static_cast<std::uint8_t>(c.reply.result)},
                                      {260, static_cast<std::uint8_t>(c.tag & 0xff)},
                                      {261, static_cast<std::uint8_t>(c.tag >> 8)}});
  // The ad URL starts at byte 16; the zero bytes after it serve as its terminator.
  putText(expected, 16, c.reply.adUrl);

  const Packet packet = encodeLoginReply(c.reply, c.tag);
  for (std::size_t i = 0; i < kPacketSize; ++i)
    ASSERT_EQ(packet.bytes()[i], expected[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginReplyEncoding,
    testing::Values(
        ReplyCase{"accepted_seat0", {LoginResult::Accepted, 1, 3, "http://ads.example/q"}, 0x0102},
        ReplyCase{"accepted_seat3_never_auto", {LoginResult::Accepted, 8, 0, ""}, 0xff01},
        ReplyCase{"table_full", {LoginResult::GameNotStarted, 0, 0, ""}, 0x00ff},
        ReplyCase{"verification_failed", {LoginResult::VerificationFailed, 0, 0, ""}, 0x8000},
        // 99 characters end at byte 114; byte 115 must still be the zero.
        ReplyCase{"longest_ad_url", {LoginResult::Accepted, 2, 255, std::string(99, 'u')}, 1}),
    [](const testing::TestParamInfo<ReplyCase>& c) { return c.param.name; });

TEST(LoginReplyEncoding, AdUrlWithoutRoomForItsZeroIsRefused) {
  // 100 characters would fill bytes 16 to 115 and leave no room for the zero, so the encoder
  // throws rather than cutting the text short.
  EXPECT_THROW(encodeLoginReply({LoginResult::Accepted, 1, 3, std::string(100, 'u')}, 1),
               std::invalid_argument);
}

Packet loginPacket(const std::string& user, const std::string& verification) {
  // A Login is also type 18, with the user name at 16 and the verification at 32.
  Packet::Bytes bytes = bytesWith({{3, 18}});
  putText(bytes, 16, user);
  putText(bytes, 32, verification);
  return Packet(bytes);
}

TEST(LoginDecoding, SixteenCharacterNameStopsAtItsField) {
  // No zero byte ends the name: the verification string follows directly
  // and must not be read as part of it.
  const Login login = decodeLogin(loginPacket("abcdefghijklmnop", "secret"));
  EXPECT_EQ(login.userName, "abcdefghijklmnop");
  EXPECT_EQ(login.verification, "secret");
}

TEST(LoginDecoding, VerificationMayRunToTheLastByte) {
  // 240 bytes from offset 32 end at byte 271, the last byte of the packet, so there is no tail and
  // the check passes.
  const std::string longest(240, 'v');
  const Packet packet = loginPacket("bob", longest);
  EXPECT_EQ(decodeLogin(packet).verification, longest);
  EXPECT_TRUE(loginTailIsZero(packet));
}

TEST(LoginDecoding, TailAfterVerificationMustBeZero) {
  Packet::Bytes bytes = loginPacket("bob", "abc").bytes();
  EXPECT_TRUE(loginTailIsZero(Packet(bytes)));
  // Byte 271 lies in the tail, after "abc" and its zero at 35.
  bytes[271] = 1;
  EXPECT_FALSE(loginTailIsZero(Packet(bytes)));
  // A stray byte just past the terminating zero is a tail byte, not text.
  bytes[271] = 0;
  bytes[36] = 'x';
  EXPECT_EQ(decodeLogin(Packet(bytes)).verification, "abc");
  EXPECT_FALSE(loginTailIsZero(Packet(bytes)));
}

TEST(LoginDecoding, RoundTripsThroughTheEncoder) {
  // The empty login and the longest value of each field must both round-trip.
  const std::vector<Login> logins{
      {"", ""},
      {"alice", "abc123-xyz"},
      {"\xd5\xc5\xc8\xfd", "k"},  // a GBK name travels as its bytes
      {std::string(16, 'n'), std::string(240, 'v')},
  };
  for (const Login& login : logins)
    EXPECT_EQ(decodeLogin(encodeLogin(login)), login) << login.userName;
}

TEST(Describe, NeverShowsTheVerificationString) {
  const std::string secret = "abc123-xyz";
  Packet::Bytes tailed = loginPacket("alice", secret).bytes();
  // The 10-byte verification and its zero end at byte 42, so byte 270 is tail.
  tailed[270] = 0x55;
  Packet::Bytes reconnect = loginPacket("alice", secret).bytes();
  // Type 28 makes the same layout a reconnect; its tag bytes 0x34, 0x12 at 260–261 read
  // little-endian as 0x1234.
  reconnect[3] = 28;
  reconnect[260] = 0x34;
  reconnect[261] = 0x12;

  EXPECT_EQ(describeReceived(loginPacket("alice", secret)),
            "Login user=\"alice\" verify=<10 bytes>");
  EXPECT_EQ(describeReceived(Packet(tailed)),
            "Login user=\"alice\" verify=<10 bytes> tail=nonzero");
  EXPECT_EQ(describeReceived(Packet(reconnect)),
            "Reconnect user=\"alice\" verify=<10 bytes> tag=0x1234");
  // describeLoginBytes shows the user field and the first 16 bytes as hex but gives the
  // verification only as its length; byte 3 holds 0x12, which is type 18.
  EXPECT_EQ(describeLoginBytes(loginPacket("alice", secret)),
            "len=272 type=18 user-hex=616c6963650000000000000000000000 verify-len=10 "
            "tail-zero=yes head-hex=00000012000000000000000000000000");
}

TEST(Describe, ReconnectWithVerificationOverTheTagHidesTheTag) {
  Packet::Bytes bytes = loginPacket("al", std::string(240, 'v')).bytes();
  bytes[3] = 28;
  // With 240 verification bytes, offsets 260–261 hold text, so the line leaves the tag out.
  const std::string line = describeReceived(Packet(bytes));
  EXPECT_EQ(line, "Reconnect user=\"al\" verify=<240 bytes>");
}

TEST(Describe, UserNameIsEscapedToOneUnambiguousLine) {
  // Quote and backslash get a backslash in front, while the newline and bytes above 0x7f become
  // \xNN, so a name can neither break the line nor fake its closing quote.
  EXPECT_EQ(describeReceived(loginPacket("a\"b\\\n\xb0\xa1", "")),
            "Login user=\"a\\\"b\\\\\\x0a\\xb0\\xa1\" verify=<0 bytes>");
}

TEST(Describe, UnknownPacketsAreNamedButNeverDumped) {
  // For an unknown packet only the type is shown; none of its other set bytes reach the line.
  const Packet garbage(bytesWith({{0, 1}, {3, 200}, {7, 2}, {8, 3}, {271, 0xff}}));
  EXPECT_EQ(describeReceived(garbage), "type=200 (unknown)");
  EXPECT_EQ(describeReceived(Packet()), "type=0 (unknown)");
}

TEST(Describe, KeepAliveAndReply) {
  // The seat prints as the mask byte, 4, and the tag bytes 0x0d, 0xa0 read little-endian as
  // 0xa00d; the reply's tag prints as four hex digits.
  const Packet keepAlive(bytesWith({{3, 24}, {6, 4}, {260, 0x0d}, {261, 0xa0}}));
  EXPECT_EQ(describeReceived(keepAlive), "KeepAlive seat=4 tag=0xa00d");
  EXPECT_EQ(describe({LoginResult::Accepted, 1, 3, "http://x/"}, 0x0abc),
            "LoginReply result=1 seat=1 tag=0x0abc threshold=3 ad=\"http://x/\"");
}

}  // namespace
}  // namespace quorral::server::wire

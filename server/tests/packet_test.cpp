/*
 * Tests Packet, a fixed buffer of 272 bytes whose field reads and writes are bounds-checked. Each
 * write runs on a packet filled with a sentinel, and the whole packet is then compared, so a write
 * that touches one byte too many or too few fails. Reading text stops at the first zero or at the
 * field's width. Accesses that reach past byte 271 throw, as do zero-width text fields, and the
 * packet is left unchanged.
 */
#include "wire/packet.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorral::server::wire {
namespace {

constexpr std::uint8_t kSentinel = 0xaa;

// Every byte is 0xaa, so a zero left by a write stands out.
Packet sentinelPacket() {
  Packet::Bytes bytes;
  bytes.fill(kSentinel);
  return Packet(bytes);
}

struct WriteCase {
  std::string name;
  std::function<void(Packet&)> write;
  std::size_t offset;
  // The bytes the write must leave at offset; every other byte keeps the
  // sentinel, which catches writes that spill past a field or fall short.
  std::vector<std::uint8_t> expected;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

class PacketWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(PacketWrite, ChangesOnlyItsOwnBytes) {
  const WriteCase& c = GetParam();
  Packet packet = sentinelPacket();
  c.write(packet);
  for (std::size_t i = 0; i < kPacketSize; ++i) {
    const bool inside = i >= c.offset && i < c.offset + c.expected.size();
    const std::uint8_t want = inside ? c.expected[i - c.offset] : kSentinel;
    ASSERT_EQ(packet.bytes()[i], want) << "byte " << i;
  }
}

std::vector<std::uint8_t> textBytes(std::string text, std::size_t width) {
  // Pads the text with zeros to the field width, the form setText leaves in a field.
  text.resize(width, '\0');
  return {text.begin(), text.end()};
}

INSTANTIATE_TEST_SUITE_P(
    Fields, PacketWrite,
    testing::Values(
        WriteCase{"u8_first", [](Packet& p) { p.setU8(0, 0x12); }, 0, {0x12}},
        WriteCase{"u8_last", [](Packet& p) { p.setU8(271, 0x34); }, 271, {0x34}},
        WriteCase{"u16_little_endian", [](Packet& p) { p.setU16(9, 0x1234); }, 9, {0x34, 0x12}},
        WriteCase{"session_tag", [](Packet& p) { p.setSessionTag(0xbeef); }, 260, {0xef, 0xbe}},
        WriteCase{"type", [](Packet& p) { p.setType(18); }, 3, {18}},
        WriteCase{"seat_mask", [](Packet& p) { p.setSeatMask(8); }, 6, {8}},
        WriteCase{"short_text_zero_fills_field",
                  [](Packet& p) {
                    p.setText({16, 16}, "alice");
                  },
                  16, textBytes("alice", 16)},
        WriteCase{"text_as_wide_as_field",
                  [](Packet& p) {
                    // Sixteen characters fill the 16-byte field and leave no terminator.
                    p.setText({16, 16}, "abcdefghijklmnop");
                  },
                  16, textBytes("abcdefghijklmnop", 16)},
        WriteCase{"empty_text_clears_field",
                  [](Packet& p) {
                    p.setText({16, 100}, "");
                  },
                  16, textBytes("", 100)},
        WriteCase{"text_to_packet_end",
                  [](Packet& p) {
                    // 268 + 4 ends exactly at the end of the packet.
                    p.setText({268, 4}, "xy");
                  },
                  268, textBytes("xy", 4)}),
    [](const testing::TestParamInfo<WriteCase>& c) { return c.param.name; });

TEST(Packet, TooLongTextIsRefusedAndLeavesPacketAlone) {
  Packet packet = sentinelPacket();
  // Five characters do not fit in a 4-byte field, so setText returns false without writing any
  // byte.
  EXPECT_FALSE(packet.setText({16, 4}, "abcde"));
  EXPECT_EQ(packet, sentinelPacket());
}

TEST(Packet, TextEndsAtFirstZeroOrAtFieldWidth) {
  Packet packet = sentinelPacket();
  // No zero inside the field: reading must stop at its width, not run on
  // into the next field.
  EXPECT_EQ(packet.text({16, 4}), std::string(4, static_cast<char>(kSentinel)));
  packet.setU8(18, 0);
  // A zero at byte 18 cuts the text to the two bytes at 16 and 17.
  EXPECT_EQ(packet.text({16, 4}), std::string(2, static_cast<char>(kSentinel)));
  packet.setU8(16, 0);
  EXPECT_EQ(packet.text({16, 4}), "");
}

TEST(Packet, ReadsBackWhatWasWritten) {
  Packet packet;
  packet.setU16(260, 0x0102);
  EXPECT_EQ(packet.sessionTag(), 0x0102);
  EXPECT_EQ(packet.u16(260), 0x0102);
  // A login's verification string spans the tag bytes; they then read as text.
  packet.setText({32, 240}, std::string(240, 'v'));
  EXPECT_EQ(packet.text({32, 240}), std::string(240, 'v'));
  // Each 'v' is 0x76, so the tag read from 260–261 is 0x7676.
  EXPECT_EQ(packet.sessionTag(), 0x7676);
}

TEST(Packet, OffsetsOutsideThePacketThrow) {
  Packet packet;
  // 272 is one past the last byte; a two-byte access at 271 would need byte 272; text {270, 4}
  // runs to byte 273; and a zero-width field is refused too.
  EXPECT_THROW(packet.u8(272), std::out_of_range);
  EXPECT_THROW(packet.setU8(272, 1), std::out_of_range);
  EXPECT_THROW(packet.u16(271), std::out_of_range);
  EXPECT_THROW(packet.setU16(271, 1), std::out_of_range);
  EXPECT_THROW(packet.text({270, 4}), std::out_of_range);
  EXPECT_THROW(packet.setText({16, 0}, ""), std::out_of_range);
  // None of the failed writes changed the default packet.
  EXPECT_EQ(packet, Packet());
}

}  // namespace
}  // namespace quorral::server::wire

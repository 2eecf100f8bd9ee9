/*
 * Holds one fixed-size packet as a byte array and reads or writes its fields as little-endian
 * integers, GBK or ASCII text, or raw bytes, each located by a Field's offset and width. The
 * integer accessors index through at(), so an offset past the packet throws std::out_of_range.
 */
#include "link/packet.h"

#include <algorithm>
#include <stdexcept>

#include "base/gbk.h"

namespace quorral {

Packet::Packet(std::span<const std::uint8_t> bytes) {
  // Only an exact packet is accepted: a shorter or longer span throws before anything is copied.
  if (bytes.size() != kPacketSize) throw std::invalid_argument("a packet is 272 bytes");
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::uint32_t Packet::u32(Field field) const {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(bytes_.at(field.offset + i)) << (8 * i);
  return value;
}

std::uint16_t Packet::u16(Field field) const {
  return static_cast<std::uint16_t>(bytes_.at(field.offset) | (bytes_.at(field.offset + 1) << 8));
}

double Packet::count64(Field field) const {
  double value = 0;
  // Starting from the last byte makes the order little-endian too: with width 2 and bytes 0x10
  // 0x01, value is 0x01*256 + 0x10 = 272.
  for (std::size_t i = field.width; i-- > 0;) value = value * 256 + bytes_.at(field.offset + i);
  return value;
}

Text Packet::text(Field field) const {
  return gbk::decode(this->field(field));
}

std::string Packet::ascii(Field field) const {
  std::string out;
  for (const std::uint8_t byte : this->field(field)) {
    // A field with no zero byte is read to its full width.
    if (byte == 0) break;
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

void Packet::setU32(Field field, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes_.at(field.offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void Packet::setU16(Field field, std::uint16_t value) {
  bytes_.at(field.offset) = static_cast<std::uint8_t>(value & 0xFF);
  bytes_.at(field.offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Packet::setBytes(Field field, std::span<const std::uint8_t> value) {
  // Five bytes into a field of width 3 copy three; two bytes copy two, and the third is zeroed.
  const std::size_t count = std::min(value.size(), field.width);
  auto target = bytes().subspan(field.offset, field.width);
  std::copy_n(value.begin(), count, target.begin());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(count), target.end(), 0);
}

}  // namespace quorral

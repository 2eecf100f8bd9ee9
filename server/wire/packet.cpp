/*
 * Reads and writes single bytes, little-endian 16-bit numbers and zero-terminated text inside the
 * fixed packet buffer. Every access is bounds-checked first: u8 and setU8 go through array::at,
 * and the others go through checkField. The header getters and setters simply apply these
 * accessors at the offsets that layout.h gives for the type, seat mask and session tag.
 */
#include "wire/packet.h"

#include <algorithm>
#include <stdexcept>

#include "wire/layout.h"

namespace quorral::server::wire {

Packet::Packet(std::span<const std::uint8_t, kPacketSize> bytes) {
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::uint16_t Packet::u16(std::size_t offset) const {
  checkField({offset, 2});
  // The low byte comes first: bytes 0x2b then 0x1a read as 0x1a2b.
  return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
}

void Packet::setU16(std::size_t offset, std::uint16_t value) {
  checkField({offset, 2});
  bytes_[offset] = static_cast<std::uint8_t>(value & 0xff);
  bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::string Packet::text(Field field) const {
  checkField(field);
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(field.offset);
  const auto last = first + static_cast<std::ptrdiff_t>(field.width);
  // The text ends at the first zero inside the field, or at the field's width when there is none.
  return std::string(first, std::find(first, last, std::uint8_t{0}));
}

bool Packet::setText(Field field, std::string_view text) {
  checkField(field);
  // The length is refused before anything is written, so a failed call leaves the packet as it
  // was.
  if (text.size() > field.width) return false;
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(field.offset);
  const auto afterText = std::copy(text.begin(), text.end(), first);
  // Zero-filling the rest means a shorter text leaves no trailing bytes of a longer text written
  // earlier.
  std::fill(afterText, first + static_cast<std::ptrdiff_t>(field.width), std::uint8_t{0});
  return true;
}

std::uint8_t Packet::type() const {
  return u8(header::kType.offset);
}
std::uint8_t Packet::seatMask() const {
  return u8(header::kSeatMask.offset);
}
std::uint16_t Packet::sessionTag() const {
  return u16(header::kSessionTag.offset);
}
void Packet::setType(std::uint8_t type) {
  setU8(header::kType.offset, type);
}
void Packet::setSeatMask(std::uint8_t mask) {
  setU8(header::kSeatMask.offset, mask);
}
void Packet::setSessionTag(std::uint16_t tag) {
  setU16(header::kSessionTag.offset, tag);
}

void Packet::checkField(Field field) const {
  // fitsInPacket also rejects a zero-width field, so an empty Field throws here too.
  if (!fitsInPacket(field))
    throw std::out_of_range("packet field " + std::to_string(field.offset) + "+" +
                            std::to_string(field.width) + " lies outside the packet");
}

}  // namespace quorral::server::wire

#pragma once
// The 272-byte packet, with field readers and writers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorral::server::wire {

inline constexpr std::size_t kPacketSize = 272;

// A run of bytes inside a packet. Every message field is one of these, so
// offsets live in one table (layout.h) instead of being scattered as numbers.
struct Field {
  std::size_t offset;
  std::size_t width;

  constexpr std::size_t end() const { return offset + width; }
};

constexpr bool fitsInPacket(Field field) {
  return field.width > 0 && field.end() <= kPacketSize;
}

// One 272-byte packet as it travels on the wire. A fresh packet is all zero,
// which is what the client expects of every byte a message does not name.
// Accessors throw std::out_of_range on an offset past the end rather than
// touching memory, so a wrong constant cannot corrupt the server.
class Packet {
 public:
  using Bytes = std::array<std::uint8_t, kPacketSize>;

  Packet() = default;
  explicit Packet(std::span<const std::uint8_t, kPacketSize> bytes);

  const Bytes& bytes() const { return bytes_; }

  std::uint8_t u8(std::size_t offset) const { return bytes_.at(offset); }
  void setU8(std::size_t offset, std::uint8_t value) { bytes_.at(offset) = value; }

  std::uint16_t u16(std::size_t offset) const;
  void setU16(std::size_t offset, std::uint16_t value);

  // Text fields end at their first zero byte or at the field's width; the
  // bytes are returned as they are on the wire (GBK), not converted.
  std::string text(Field field) const;
  // Writes the bytes and zero-fills the rest of the field. A text as wide
  // as the field is allowed (it then has no terminating zero); a longer one
  // is refused with false and the packet is left unchanged.
  bool setText(Field field, std::string_view text);

  std::uint8_t type() const;
  std::uint8_t seatMask() const;
  std::uint16_t sessionTag() const;
  void setType(std::uint8_t type);
  void setSeatMask(std::uint8_t mask);
  void setSessionTag(std::uint16_t tag);

  friend bool operator==(const Packet&, const Packet&) = default;

 private:
  void checkField(Field field) const;

  Bytes bytes_{};
};

}  // namespace quorral::server::wire

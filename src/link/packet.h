#pragma once
// The 272-byte packet that every message travels in, and typed access to its fields.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "base/text.h"

namespace quorral {

inline constexpr std::size_t kPacketSize = 272;

// A field of a message: where it starts and how many bytes it spans.
struct Field {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t end() const { return offset + width; }
};

// Every packet carries its type in byte 3 and the session tag in bytes 260-261.
inline constexpr Field kSessionTag{260, 2};

class Packet {
 public:
  Packet() { bytes_.fill(0); }
  explicit Packet(std::span<const std::uint8_t> bytes);

  std::uint8_t& operator[](std::size_t offset) { return bytes_.at(offset); }
  std::uint8_t operator[](std::size_t offset) const { return bytes_.at(offset); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }
  std::span<std::uint8_t> bytes() { return bytes_; }
  std::span<const std::uint8_t> field(Field field) const {
    return std::span<const std::uint8_t>(bytes_).subspan(field.offset, field.width);
  }

  std::uint8_t type() const { return bytes_[3]; }
  void setType(std::uint8_t type) { bytes_[3] = type; }

  std::uint8_t byte(Field field) const { return bytes_.at(field.offset); }
  // The low four bits: a seat mask where the high bits carry something else.
  std::uint8_t lowNibble(Field field) const { return bytes_.at(field.offset) & 0x0F; }
  std::uint32_t u32(Field field) const;
  // 64-bit counts are built from the highest offset down, into a double.
  double count64(Field field) const;
  // Text up to the first zero byte or the end of the field, decoded from GBK.
  Text text(Field field) const;
  // ASCII up to the first zero byte or the end of the field.
  std::string ascii(Field field) const;

  void setByte(Field field, std::uint8_t value) { bytes_.at(field.offset) = value; }
  void setU32(Field field, std::uint32_t value);
  void setU16(Field field, std::uint16_t value);
  std::uint16_t u16(Field field) const;
  // Copies bytes into the field, zero-filling the rest of it; too many bytes are cut.
  void setBytes(Field field, std::span<const std::uint8_t> value);

  friend bool operator==(const Packet&, const Packet&) = default;

 private:
  std::array<std::uint8_t, kPacketSize> bytes_;
};

}  // namespace quorral

#pragma once
// How the bytes of a message field become a value and back. Each kind names the value
// type a message struct holds for the field, says which widths it fits, and reads and
// writes the field. The message table (messages.h) pairs every field with its kind.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/text.h"
#include "link/packet.h"

namespace quorral::wire::field {

// One byte as it stands.
struct Byte {
  using Value = std::uint8_t;
  static constexpr bool fits(std::size_t width) { return width == 1; }
  static Value read(const Packet& packet, Field field) { return packet.byte(field); }
  static void write(Packet& packet, Field field, Value value) { packet.setByte(field, value); }
};

// The low four bits: a seat mask where the high bits carry something else.
struct Seat {
  using Value = std::uint8_t;
  static constexpr bool fits(std::size_t width) { return width == 1; }
  static Value read(const Packet& packet, Field field) { return packet.lowNibble(field); }
  static void write(Packet& packet, Field field, Value value) {
    packet.setByte(field, static_cast<std::uint8_t>(value & 0x0F));
  }
};

// 1 for true, 0 for false.
struct Flag {
  using Value = bool;
  static constexpr bool fits(std::size_t width) { return width == 1; }
  static Value read(const Packet& packet, Field field) { return packet.byte(field) == 1; }
  static void write(Packet& packet, Field field, Value value) {
    packet.setByte(field, value ? 1 : 0);
  }
};

struct U32 {  // little-endian
  using Value = std::uint32_t;
  static constexpr bool fits(std::size_t width) { return width == 4; }
  static Value read(const Packet& packet, Field field) { return packet.u32(field); }
  static void write(Packet& packet, Field field, Value value) { packet.setU32(field, value); }
};

// Most significant byte first, as the settlement's figures come.
template <class Unsigned>
struct BigEndian {
  using Value = Unsigned;
  static constexpr bool fits(std::size_t width) { return width == sizeof(Unsigned); }
  static Value read(const Packet& packet, Field field) {
    Value value = 0;
    for (const std::uint8_t byte : packet.field(field))
      value = static_cast<Value>((value << 8) | byte);
    return value;
  }
  static void write(Packet& packet, Field field, Value value) {
    for (std::size_t i = field.width; i-- > 0;) {
      packet[field.offset + i] = static_cast<std::uint8_t>(value & 0xFF);
      value = static_cast<Value>(value >> 8);
    }
  }
};

// Least significant byte first, eight bytes.
struct U64 {
  using Value = std::uint64_t;
  static constexpr bool fits(std::size_t width) { return width == 8; }
  static Value read(const Packet& packet, Field field) {
    Value value = 0;
    for (std::size_t i = field.width; i-- > 0;) value = (value << 8) | packet[field.offset + i];
    return value;
  }
  static void write(Packet& packet, Field field, Value value) {
    for (std::size_t i = 0; i < field.width; ++i)
      packet[field.offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
};

// The profile's 64-bit counts, built from the highest offset down into a double.
struct Count64 {
  using Value = double;
  static constexpr bool fits(std::size_t width) { return width == 8; }
  static Value read(const Packet& packet, Field field) { return packet.count64(field); }
};

// GBK text up to the first zero byte or the end of the field.
struct GbkText {
  using Value = Text;
  static constexpr bool fits(std::size_t width) { return width > 0; }
  static Value read(const Packet& packet, Field field) { return packet.text(field); }
};

// ASCII up to the first zero byte or the end of the field.
struct Ascii {
  using Value = std::string;
  static constexpr bool fits(std::size_t width) { return width > 0; }
  static Value read(const Packet& packet, Field field) { return packet.ascii(field); }
};

// A fixed number of bytes; writing zero-fills what the value leaves.
template <std::size_t N>
struct Bytes {
  using Value = std::array<std::uint8_t, N>;
  static constexpr bool fits(std::size_t width) { return width == N; }
  static Value read(const Packet& packet, Field field) {
    Value value{};
    const auto bytes = packet.field(field);
    std::copy(bytes.begin(), bytes.end(), value.begin());
    return value;
  }
  static void write(Packet& packet, Field field, const Value& value) {
    packet.setBytes(field, value);
  }
};

// Up to the field's width of bytes; the rest of the field is zero. A longer value is a
// fault of the caller and refused, never cut.
struct ByteList {
  using Value = std::vector<std::uint8_t>;
  static constexpr bool fits(std::size_t width) { return width > 0; }
  static void write(Packet& packet, Field field, const Value& value) {
    if (value.size() > field.width)
      throw RunTimeError(std::to_string(value.size()) + " bytes do not fit a field of " +
                         std::to_string(field.width));
    packet.setBytes(field, value);
  }
};

// Like ByteList, but a longer value is cut at the field's end.
struct CutByteList {
  using Value = std::vector<std::uint8_t>;
  static constexpr bool fits(std::size_t width) { return width > 0; }
  static void write(Packet& packet, Field field, const Value& value) {
    packet.setBytes(field, value);
  }
};

// A field whose layout depends on other fields (a count, a card layout): the message's
// own decodeSections reads it. Listed all the same, so the layout check covers it.
template <class T>
struct Section {
  using Value = T;
  static constexpr bool fits(std::size_t width) { return width > 0; }
  static Value read(const Packet&, Field) { return {}; }
};

// A field another part of the client fills in (the chat text, written by the send queue
// from the pending line). It holds no value in the struct.
struct WrittenElsewhere {
  struct Value {};
  static constexpr bool fits(std::size_t width) { return width > 0; }
  static void write(Packet&, Field, Value) {}
};

}  // namespace quorral::wire::field

/*
 * Converts between UTF-16 text and code page 936 bytes through iconv, one character at a time. Two
 * converters, one per direction, are opened on first use and shared by every caller, each guarded
 * by its own mutex: codeOf (and encode through it) uses the UTF-16 to GBK one, and decode uses the
 * other. ASCII never reaches iconv, so it still converts when a converter failed to open.
 */
#include "base/gbk.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>

namespace quorral::gbk {
namespace {

// iconv handles are stateful; one pair per direction, reset before each use.
class Converter {
 public:
  // When iconv_open fails, the handle stays (iconv_t)-1 and every convert call answers -1.
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in to out; returns the number of output bytes, or -1 when the input
  // is not convertible.
  int convert(const char* in, std::size_t inLength, char* out, std::size_t outLength) {
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return -1;
    std::lock_guard lock(mutex_);
    // Resets the shift state, so leftovers from an earlier call cannot affect this one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t inLeft = inLength, outLeft = outLength;
    if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
      return -1;
    // Flushes any pending output into the buffer before the length is taken.
    if (iconv(handle_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
      return -1;
    return static_cast<int>(outLength - outLeft);
  }

 private:
  iconv_t handle_;
  std::mutex mutex_;
};

Converter& toGbk() {
  static Converter converter("GBK", "UTF-16LE");
  return converter;
}
Converter& fromGbk() {
  static Converter converter("UTF-16LE", "GBK");
  return converter;
}

}  // namespace

int codeOf(char16_t unit) {
  if (unit < 0x80) return unit;
  // The input is UTF-16LE, low byte first, so unit 0x4E2D goes in as 0x2D, 0x4E.
  const std::array<char, 2> in{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  std::array<char, 8> out{};
  const int length = toGbk().convert(in.data(), in.size(), out.data(), out.size());
  if (length == 1) return static_cast<unsigned char>(out[0]);
  // Two output bytes 0xB0, 0xA1 give 0xB0 * 256 + 0xA1 = 45217. Any other length, or -1 from a
  // failed conversion, means there is no code.
  if (length == 2)
    return static_cast<unsigned char>(out[0]) * 256 + static_cast<unsigned char>(out[1]);
  return -1;
}

std::vector<std::uint8_t> encode(const Text& text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    const int code = codeOf(unit);
    if (code < 0) {
      bytes.push_back('?');
    } else if (code < 0x100) {
      bytes.push_back(static_cast<std::uint8_t>(code));
    } else {
      bytes.push_back(static_cast<std::uint8_t>(code >> 8));
      bytes.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
  }
  return bytes;
}

Text decode(std::span<const std::uint8_t> bytes) {
  Text text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != 0; ++i) {
    if (bytes[i] < 0x80) {
      text.push_back(bytes[i]);
      continue;
    }
    // A lead byte with nothing usable after it ends decoding with one U+FFFD.
    if (i + 1 >= bytes.size() || bytes[i + 1] == 0) {
      text.push_back(u'\uFFFD');
      break;
    }
    const std::array<char, 2> in{static_cast<char>(bytes[i]), static_cast<char>(bytes[i + 1])};
    std::array<char, 4> out{};
    const int length = fromGbk().convert(in.data(), in.size(), out.data(), out.size());
    // Only a result of exactly one UTF-16LE unit is accepted; a failed conversion or a longer
    // result becomes U+FFFD.
    if (length == 2) {
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                           (static_cast<unsigned char>(out[1]) << 8)));
    } else {
      text.push_back(u'\uFFFD');
    }
    // Skips the trail byte, which was consumed together with the lead whether or not it converted.
    ++i;
  }
  return text;
}

}  // namespace quorral::gbk

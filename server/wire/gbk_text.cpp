/*
 * Walks GBK text one character at a time, judging each character's width from its first byte
 * alone, and converts UTF-8 to GBK with iconv.
 */
#include "wire/gbk_text.h"

#include <iconv.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorral::server::wire {

namespace {

// Only the first byte is looked at; the trail byte's value is never checked.
std::size_t characterWidth(char first) {
  return static_cast<std::uint8_t>(first) >= 0x80 ? 2 : 1;
}

}  // namespace

std::string wholeCharacters(std::string_view text) {
  std::size_t end = 0;
  // Stops before a character that would run past the end: for the two bytes 'a' and 0x81, end goes
  // to 1, then 1 + 2 > 2 stops it, and the result is "a".
  while (end < text.size() && end + characterWidth(text[end]) <= text.size())
    end += characterWidth(text[end]);
  return std::string(text.substr(0, end));
}

std::size_t findCharacters(std::string_view text, std::string_view part) {
  // Steps by whole characters, so a match can start only on a boundary; a lead byte in the last
  // position moves `at` past the size and ends the loop.
  for (std::size_t at = 0; at < text.size(); at += characterWidth(text[at]))
    if (text.substr(at).starts_with(part)) return at;
  return std::string_view::npos;
}

std::optional<std::string> gbkFromUtf8(std::string_view text) {
  iconv_t converter = iconv_open("GBK", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Ties iconv_close to the converter so that every return closes it.
  const std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
  // Copied because iconv takes a non-const input pointer.
  std::string input(text);
  // A GBK character never takes more bytes than its UTF-8 form.
  std::vector<char> output(input.size() + 1);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  // Both an iconv error and input left unconverted count as failure.
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
    return std::nullopt;
  return std::string(output.data(), static_cast<std::size_t>(out - output.data()));
}

}  // namespace quorral::server::wire

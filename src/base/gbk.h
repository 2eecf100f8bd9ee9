#pragma once
// Code page 936 (GBK), the only encoding on the wire and in the INI files.
#include <cstdint>
#include <span>
#include <vector>

#include "base/text.h"

namespace quorral::gbk {

// The code of one UTF-16 unit in code page 936: below 0x100 for a single byte,
// lead byte * 256 + trail byte for a double-byte character, -1 when it has none.
int codeOf(char16_t unit);

// Encodes text; a character without a GBK code becomes '?'.
std::vector<std::uint8_t> encode(const Text& text);

// Decodes bytes up to the first zero byte or the end; a byte of 0x80 or more leads a
// two-byte character together with the byte after it.
Text decode(std::span<const std::uint8_t> bytes);

}  // namespace quorral::gbk

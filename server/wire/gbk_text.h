#pragma once
// Walking GBK text by characters, and UTF-8 to GBK.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorral::server::wire {

// Text on the wire is GBK: a byte of 0x80 or above leads a two-byte
// character, any other byte is a character of its own. The client reads it
// that way, so the server walks it the same way.

// The text without a lead byte left at its end, which a cut at a field's
// width or at a zero byte can leave behind.
std::string wholeCharacters(std::string_view text);

// Where `part` first starts on a character boundary of `text`; npos when it
// does not. A plain byte search could match a trail byte followed by the
// start of the next character.
std::size_t findCharacters(std::string_view text, std::string_view part);

// UTF-8 (an operator's typing) as GBK for the wire; nothing when the text is
// not UTF-8 or holds a character GBK lacks.
std::optional<std::string> gbkFromUtf8(std::string_view text);

}  // namespace quorral::server::wire

#include "wire/gbk_text.h"

#include <cstdint>

namespace quorral::server::wire {

namespace {

std::size_t characterWidth(char first)
{
    return static_cast<std::uint8_t>(first) >= 0x80 ? 2 : 1;
}

} // namespace

std::string wholeCharacters(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && end + characterWidth(text[end]) <= text.size())
        end += characterWidth(text[end]);
    return std::string(text.substr(0, end));
}

std::size_t findCharacters(std::string_view text, std::string_view part)
{
    for (std::size_t at = 0; at < text.size(); at += characterWidth(text[at]))
        if (text.substr(at).starts_with(part))
            return at;
    return std::string_view::npos;
}

} // namespace quorral::server::wire

#pragma once
// Text inside the client: counted, cut and wrapped in UTF-16 units, exactly as the
// table window's toolkit counts characters. GBK appears only at the edges (wire, INI files).
#include <string>

namespace quorral {

using Text = std::u16string;

// Plain UTF-8 <-> UTF-16 for command lines, file names and test output.
Text fromUtf8(const std::string& utf8);
std::string toUtf8(const Text& text);

}  // namespace quorral

#include "media/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/gbk.h"

namespace quorral {
namespace {

namespace fs = std::filesystem;

// A value is read into a buffer of 1024 bytes, its last one the terminating NUL.
constexpr std::size_t kValueLimit = 1023;
// Larger files are not INI files of this client; they read as unreadable rather than
// filling the memory.
constexpr std::uintmax_t kFileLimit = 16 * 1024 * 1024;

bool IsLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

// Length of the character starting at pos: 2 for a complete double-byte character, else 1.
std::size_t CharLength(std::string_view bytes, std::size_t pos) {
  return IsLeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size() ? 2 : 1;
}

std::string_view Trim(std::string_view bytes) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!bytes.empty() && isBlank(bytes.front())) bytes.remove_prefix(1);
  while (!bytes.empty() && isBlank(bytes.back())) bytes.remove_suffix(1);
  return bytes;
}

// Lower-cases the ASCII letters that stand as characters of their own; the trail byte of
// a double-byte character may look like a letter and is left alone.
std::string Fold(std::string_view bytes) {
  std::string folded(bytes);
  for (std::size_t pos = 0; pos < folded.size();) {
    const std::size_t length = CharLength(folded, pos);
    if (length == 1 && folded[pos] >= 'A' && folded[pos] <= 'Z') folded[pos] += 'a' - 'A';
    pos += length;
  }
  return folded;
}

std::string Encode(const Text& text) {
  const std::vector<std::uint8_t> bytes = gbk::encode(text);
  return std::string(bytes.begin(), bytes.end());
}

// The name as a file line would hold it, ready to compare.
std::string NameKey(const Text& name) {
  return Fold(Trim(Encode(name)));
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string name;        // folded and trimmed: section name or key
  std::string_view value;  // trimmed, for keys
};

ParsedLine Parse(std::string_view line) {
  ParsedLine parsed;
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';') return parsed;
  if (text.front() == '[') {
    for (std::size_t pos = 1; pos < text.size(); pos += CharLength(text, pos)) {
      if (text[pos] == ']') {
        parsed.kind = LineKind::Section;
        parsed.name = Fold(Trim(text.substr(1, pos - 1)));
        return parsed;
      }
    }
    return parsed;  // a header cut short (a truncated file): not a section
  }
  // '=' lies below the trail bytes of GBK, so the first one is the separator.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return parsed;
  const std::string_view key = Trim(text.substr(0, equals));
  if (key.empty()) return parsed;
  parsed.kind = LineKind::Key;
  parsed.name = Fold(key);
  parsed.value = Trim(text.substr(equals + 1));
  return parsed;
}

struct FileLines {
  enum class Status { Missing, Read, Unreadable };
  Status status = Status::Missing;
  std::vector<std::string> lines;  // without their line ends
};

FileLines ReadLines(const std::string& path) {
  FileLines file;
  if (path.empty()) {
    file.status = FileLines::Status::Unreadable;
    return file;
  }
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return file;
  file.status = FileLines::Status::Unreadable;
  if (error || status.type() != fs::file_type::regular) return file;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size > kFileLimit) return file;

  std::ifstream in(path, std::ios::binary);
  if (!in) return file;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return file;

  // CR and LF lie below the trail bytes of GBK, so lines split on bytes.
  std::string line;
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    const char c = bytes[pos];
    if (c == '\r' || c == '\n') {
      file.lines.push_back(std::move(line));
      line.clear();
      if (c == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) file.lines.push_back(std::move(line));
  file.status = FileLines::Status::Read;
  return file;
}

// Writes all the bytes, going on after a short write or an interrupted one.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Replaces the file as a whole: the new text goes into a file beside it, which is then
// renamed over it, so the old file stays whole until the new one is complete. The file
// beside it gets a fresh name and is created only if nothing stands there (mkstemp:
// O_CREAT | O_EXCL, mode 0600): a link or file planted under a name the writer would
// use is never followed, truncated or moved over the record.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  std::string bytes;
  for (const std::string& line : lines) bytes.append(line).append("\r\n");
  // On disk before the rename, so a crash leaves the old file or the whole new one.
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());  // the write failed already; only the stray file goes
    return false;
  }
  return true;
}

// The span of a section: its header line and the lines up to the next header.
struct SectionSpan {
  std::size_t header;
  std::size_t end;
};

std::vector<SectionSpan> FindSections(const std::vector<std::string>& lines,
                                      const std::string& name) {
  std::vector<SectionSpan> spans;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Parse(lines[i]).kind != LineKind::Section) continue;
    if (!spans.empty() && spans.back().end == lines.size()) spans.back().end = i;
    if (Parse(lines[i]).name == name) spans.push_back({i, lines.size()});
  }
  return spans;
}

bool FitsOneLine(const Text& text) {
  return text.find_first_of(u"\r\n") == Text::npos && text.find(u'\0') == Text::npos;
}

bool IsWritableSection(const Text& section) {
  return FitsOneLine(section) && section.find(u']') == Text::npos && !NameKey(section).empty();
}

bool IsWritableKey(const Text& key) {
  const std::string name = NameKey(key);
  return FitsOneLine(key) && key.find(u'=') == Text::npos && !name.empty() && name[0] != '[' &&
         name[0] != ';';
}

// Writes one key into the lines: replaces its first line in the first section of the
// name, or adds it after the section's last line that is not blank, or adds the section.
void PutKey(std::vector<std::string>& lines, const Text& section, const Text& key,
            const Text& value) {
  const std::string line = Encode(key) + "=" + Encode(value);
  const std::vector<SectionSpan> spans = FindSections(lines, NameKey(section));
  if (spans.empty()) {
    lines.push_back("[" + Encode(section) + "]");
    lines.push_back(line);
    return;
  }
  const SectionSpan span = spans.front();
  const std::string name = NameKey(key);
  std::size_t insertAt = span.header + 1;
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const ParsedLine parsed = Parse(lines[i]);
    if (parsed.kind == LineKind::Key && parsed.name == name) {
      lines[i] = line;
      return;
    }
    if (!Trim(lines[i]).empty()) insertAt = i + 1;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
}

// The value as the profile functions hand it over: cut to what the buffer holds (never
// inside a double-byte character), trimmed, without NULs, decoded.
Text CleanValue(std::string_view value) {
  std::size_t cut = 0;
  while (cut < value.size()) {
    const std::size_t length = CharLength(value, cut);
    if (cut + length > kValueLimit) break;
    cut += length;
  }
  std::string cleaned(Trim(value.substr(0, cut)));
  std::erase(cleaned, '\0');
  return gbk::decode(
      std::span(reinterpret_cast<const std::uint8_t*>(cleaned.data()), cleaned.size()));
}

}  // namespace

IniFileSnapshot::IniFileSnapshot(const std::string& path) {
  const FileLines file = ReadLines(path);
  if (file.status != FileLines::Status::Read) return;
  // Keys before the first section, and in a later section of a name already seen, are
  // never read.
  std::map<std::string, std::string>* keys = nullptr;
  for (const std::string& line : file.lines) {
    const ParsedLine parsed = Parse(line);
    if (parsed.kind == LineKind::Section) {
      const auto [at, added] = sections_.try_emplace(parsed.name);
      keys = added ? &at->second : nullptr;
    } else if (parsed.kind == LineKind::Key && keys != nullptr) {
      keys->try_emplace(parsed.name, parsed.value);
    }
  }
}

Text IniFileSnapshot::GetIniKey(const Text& section, const Text& key) const {
  const auto keys = sections_.find(NameKey(section));
  if (keys == sections_.end()) return {};
  const auto value = keys->second.find(NameKey(key));
  return value == keys->second.end() ? Text() : CleanValue(value->second);
}

Text classIniFile::GetIniKey(const Text& section, const Text& key) const {
  return IniFileSnapshot(INIFileName).GetIniKey(section, key);
}

bool classIniFile::WriteIniKey(const Text& section, const Text& key, const Text& value) {
  return WriteIniKeys(section, {{key, value}});
}

bool classIniFile::WriteIniKeys(const Text& section,
                                const std::vector<std::pair<Text, Text>>& entries) {
  if (!IsWritableSection(section)) return false;
  for (const auto& [key, value] : entries)
    if (!IsWritableKey(key) || !FitsOneLine(value)) return false;
  FileLines file = ReadLines(INIFileName);
  if (file.status == FileLines::Status::Unreadable) return false;
  for (const auto& [key, value] : entries) PutKey(file.lines, section, key, value);
  return WriteLines(INIFileName, file.lines);
}

bool classIniFile::DelIniKey(const Text& section, const Text& key) {
  FileLines file = ReadLines(INIFileName);
  if (file.status == FileLines::Status::Missing) return true;
  if (file.status == FileLines::Status::Unreadable) return false;
  const std::string name = NameKey(key);
  std::vector<std::string> kept;
  bool removed = false;
  const std::vector<SectionSpan> spans = FindSections(file.lines, NameKey(section));
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const bool inSection = std::any_of(spans.begin(), spans.end(), [&](const SectionSpan& s) {
      return i > s.header && i < s.end;
    });
    const ParsedLine parsed = Parse(file.lines[i]);
    if (inSection && parsed.kind == LineKind::Key && parsed.name == name) {
      removed = true;
      continue;
    }
    kept.push_back(std::move(file.lines[i]));
  }
  return !removed || WriteLines(INIFileName, kept);
}

bool classIniFile::DelIniSec(const Text& section) {
  FileLines file = ReadLines(INIFileName);
  if (file.status == FileLines::Status::Missing) return true;
  if (file.status == FileLines::Status::Unreadable) return false;
  const std::vector<SectionSpan> spans = FindSections(file.lines, NameKey(section));
  if (spans.empty()) return true;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const bool inSection = std::any_of(spans.begin(), spans.end(), [&](const SectionSpan& s) {
      return i >= s.header && i < s.end;
    });
    if (!inSection) kept.push_back(std::move(file.lines[i]));
  }
  return WriteLines(INIFileName, kept);
}

}  // namespace quorral

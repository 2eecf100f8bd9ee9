#include "media/hand_records.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "media/ini_file.h"
#include "media/media_context.h"

namespace quorral {
namespace {

constexpr char kFileName[] = "info.qv";

Text Decimal(int number) {
  return fromUtf8(std::to_string(number));
}

Text SectionOf(int n) {
  return u"juNum:" + Decimal(n);
}
Text CountKey(int column) {
  return u"count( " + Decimal(column) + u" )";
}
Text LineKey(int column, int line) {
  return CountKey(column) + u"( " + Decimal(line) + u" )";
}

// The whole text as a number, its integer part rounded toward minus infinity; nothing
// when it is not a number or lies outside 0..kMaxRecordLines.
std::optional<int> ParseCount(const Text& text) {
  std::string ascii;
  for (const char16_t unit : text) {
    if (unit >= 0x80) return std::nullopt;
    ascii.push_back(static_cast<char>(unit));
  }
  double value = 0;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  if (first != last && *first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  const double count = std::floor(value);
  if (count < 0 || count > kMaxRecordLines) return std::nullopt;
  return static_cast<int>(count);
}

// A board line is one line of the file: a line break or NUL in it would refuse the hand.
Text OneLine(Text text) {
  for (char16_t& unit : text)
    if (unit == u'\r' || unit == u'\n' || unit == u'\0') unit = u' ';
  return text;
}

classIniFile RecordFile(MediaContext& ctx) {
  classIniFile file;
  file.INIFileName = HandRecordPath(ctx);
  return file;
}

}  // namespace

std::string HandRecordPath(MediaContext& ctx) {
  const std::string folder = ctx.platform.userDataFolder();
  if (folder.empty()) return {};  // no data folder: no records, never a file in the working folder
  return (std::filesystem::path(folder) / kFileName).string();
}

bool SaveHandRecord(MediaContext& ctx, int n, const ui::Family& columns) {
  std::vector<std::pair<Text, Text>> entries;
  for (int column = 0; column < kScoreBoardColumns; ++column) {
    const std::vector<Text>& rows = columns[column].rows;
    entries.emplace_back(CountKey(column), Decimal(static_cast<int>(rows.size())));
    for (std::size_t line = 0; line < rows.size(); ++line)
      entries.emplace_back(LineKey(column, static_cast<int>(line)), OneLine(rows[line]));
  }
  classIniFile file = RecordFile(ctx);
  if (file.INIFileName.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file.INIFileName).parent_path(), error);
  if (error) return false;
  return file.WriteIniKeys(SectionOf(n), entries);
}

void LoadHandRecord(MediaContext& ctx, int n, const ui::Family& columns) {
  if (n <= 0) return;
  const classIniFile file = RecordFile(ctx);
  const Text section = SectionOf(n);
  for (int column = 0; column < kScoreBoardColumns; ++column) {
    ui::Element& list = columns[column];
    const std::optional<int> count = ParseCount(file.GetIniKey(section, CountKey(column)));
    if (!count) return;
    list.rows.resize(static_cast<std::size_t>(*count), u" ");
    for (int line = 0; line < *count; ++line) {
      const Text text = file.GetIniKey(section, LineKey(column, line));
      list.rows[static_cast<std::size_t>(line)] = text.empty() ? u" " : text;
    }
    if (list.selected >= *count) list.selected = -1;
    if (list.topRow >= *count) list.topRow = 0;
  }
}

void DeleteHandRecords(MediaContext& ctx) {
  const std::string path = HandRecordPath(ctx);
  if (path.empty()) return;
  std::error_code ignored;  // nothing to tell the user; the next session overwrites it
  std::filesystem::remove(path, ignored);
}

}  // namespace quorral

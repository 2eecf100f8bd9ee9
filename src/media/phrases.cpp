#include "media/phrases.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "media/ini_file.h"
#include "media/media_context.h"

namespace quorral {
namespace {

constexpr char kFileName[] = "chat.txt";

// The number the text begins with, as many entries: "2.5" is 2, "3.5" is 4, "abc" is 0.
int EntryCount(const Text& text) {
  std::string ascii;
  for (const char16_t unit : text) {
    if (unit >= 0x80) break;
    ascii.push_back(static_cast<char>(unit));
  }
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  if (first != last && *first == '+') ++first;
  // Only a number written with digits: from_chars would also take "inf" and "nan".
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
    return 0;
  double value = 0;
  if (std::from_chars(first, last, value).ec != std::errc() || !std::isfinite(value)) return 0;
  // nearbyint rounds in the default mode, to the nearest with a half going to the even.
  const double rounded = std::nearbyint(std::clamp(value, 0.0, double{kMaxQuickPhrases}));
  return static_cast<int>(rounded);
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::vector<Text> ReadList(const IniFileSnapshot& file, const Text& section) {
  std::vector<Text> entries;
  const int count = EntryCount(file.GetIniKey(section, u"num"));
  for (int k = 1; k <= count; ++k)
    entries.push_back(file.GetIniKey(section, fromUtf8(std::to_string(k))));
  return entries;
}

}  // namespace

std::string PhraseFilePath(MediaContext& ctx) {
  for (const std::string& folder :
       {ctx.platform.programFolder(), ctx.platform.userConfigFolder()}) {
    if (folder.empty()) continue;
    const std::filesystem::path path = std::filesystem::path(folder) / kFileName;
    if (IsFile(path)) return path.string();
  }
  return {};
}

QuickPhraseLists ReadQuickPhrases(MediaContext& ctx) {
  QuickPhraseLists lists;
  const std::string path = PhraseFilePath(ctx);
  if (path.empty()) return lists;
  // Read and indexed once: a long phrase file is not read again for every entry.
  const IniFileSnapshot file(path);
  lists.List1 = ReadList(file, u"chat");
  lists.List2 = ReadList(file, u"chat1");
  return lists;
}

}  // namespace quorral

// The INI reader and writer on any file. The first two bytes give the lengths (0..15) of
// a section and a key name taken from the bytes that follow (as GBK); the rest is the
// file. The key is read, written, read back and removed, and must read as written and
// then as empty: a key the file cannot take is refused by the writer, never mangled.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "base/gbk.h"
#include "fake_platform.h"
#include "media/ini_file.h"

namespace {

// One folder for the whole run: a file is written over for every input.
const std::filesystem::path& Folder() {
  static quorral::testing::FakePlatform platform;
  static const std::filesystem::path folder = platform.programFolder();
  return folder;
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "ini_file: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::span<const std::uint8_t> rest(data + 2, size - 2);
  const std::size_t sectionLength = std::min<std::size_t>(data[0] % 16, rest.size());
  const quorral::Text section = quorral::gbk::decode(rest.first(sectionLength));
  rest = rest.subspan(sectionLength);
  const std::size_t keyLength = std::min<std::size_t>(data[1] % 16, rest.size());
  const quorral::Text key = quorral::gbk::decode(rest.first(keyLength));
  rest = rest.subspan(keyLength);

  quorral::classIniFile ini;
  ini.INIFileName = (Folder() / "fuzz.ini").string();
  std::ofstream(ini.INIFileName, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(rest.data()), static_cast<std::streamsize>(rest.size()));

  ini.GetIniKey(section, key);
  ini.GetIniKey(u"1", u"Date");
  const quorral::Text value = u"值 7";
  // Names that GBK cannot carry unchanged are written as '?' by design.
  const bool namesKeep = quorral::gbk::decode(quorral::gbk::encode(section)) == section &&
                         quorral::gbk::decode(quorral::gbk::encode(key)) == key &&
                         section.find(u'\uFFFD') == quorral::Text::npos &&
                         key.find(u'\uFFFD') == quorral::Text::npos;
  if (ini.WriteIniKey(section, key, value) && namesKeep) {
    Check(ini.GetIniKey(section, key) == value, "a written key reads back otherwise");
    Check(ini.DelIniKey(section, key), "a written key cannot be removed");
    Check(ini.GetIniKey(section, key).empty(), "a removed key still reads");
  }
  ini.DelIniSec(section);
  return 0;
}

#pragma once
// The INI files beside the client: the hand records and the quick phrases. They follow
// the operating system's INI rules as the Windows profile functions keep them, so a file
// written by one client reads the same in the other:
//
// - text on disk is code page 936 (GBK); names and values are Text inside the client;
// - "[section]" opens a section, "key=value" is one key; spaces and tabs around a section
//   name, a key and a value do not count; lines beginning with ';' are comments;
// - section names and keys compare without regard to the case of the ASCII letters; the
//   first section and the first key of a name are the ones read;
// - lines end in CR LF, LF or a lone CR when read; the client writes CR LF.
//
// A file that is not valid GBK still reads: a byte pair without a character, or a lead
// byte cut off at the end of a line, reads as U+FFFD. Lines the client does not
// understand (a section header without its ']', text before the first section, a line
// without '=') are kept as they are by every write.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"

namespace quorral {

class classIniFile {
 public:
  // The full path (UTF-8) of the file that every other operation works on.
  std::string INIFileName;

  // The key's value: cut to the 1023 bytes a value may take, leading and trailing spaces
  // and every NUL removed, then decoded. "" when the file, the section or the key is
  // missing, or the file cannot be read.
  Text GetIniKey(const Text& section, const Text& key) const;

  // Writes the key with the value into the section, replacing the value it had, creating
  // the file and the section as needed. The file is replaced as a whole (written beside
  // it, then renamed over it), so a failed write leaves it as it was. False when the file
  // exists but cannot be read, when it cannot be written, or when a name or the value
  // cannot stand on one INI line (an empty name, a line break, a ']' in the section, a
  // '=' in the key). A character without a GBK code is written as '?'.
  bool WriteIniKey(const Text& section, const Text& key, const Text& value);
  // The same for several keys of one section in a single replacement of the file: all of
  // them are written, or the file stays as it was.
  bool WriteIniKeys(const Text& section, const std::vector<std::pair<Text, Text>>& entries);

  // Removes the key (every line of that name in every section of that name), so that it
  // reads "" afterwards. True when the key is gone (also when it was not there).
  bool DelIniKey(const Text& section, const Text& key);
  // Removes every section of that name with all its keys. True when it is gone.
  bool DelIniSec(const Text& section);
};

// The file as it stood when read, for reading many keys at once (the quick-phrase lists of
// a long phrase file): it is read and indexed once, and each key then answers as
// classIniFile::GetIniKey would have answered it then.
class IniFileSnapshot {
 public:
  explicit IniFileSnapshot(const std::string& path);
  Text GetIniKey(const Text& section, const Text& key) const;

 private:
  // By folded section name, the keys of the first section of that name (first of each
  // name), with their trimmed values as the file holds them.
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace quorral

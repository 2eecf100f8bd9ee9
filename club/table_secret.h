#pragma once
// The secret the lobby and the servers share to sign table tokens, read
// from a file only its owner may read; it never appears on a command line
// or in a log.

#include <string>
#include <string_view>
#include <utility>

namespace quorral::club {

class TableSecret {
 public:
  // Reads PATH: a file of at least 32 characters (the operator's tool writes
  // 64 hex digits), mode 0600 or stricter, owned by the reader. Throws
  // std::runtime_error naming the file and what is wrong with it.
  static TableSecret fromFile(const std::string& path);
  // Tests only.
  static TableSecret fromText(std::string text);

  // Writes a new random secret to PATH with mode 0600; refuses to replace
  // an existing file. Throws std::runtime_error.
  static void create(const std::string& path);

  const std::string& key() const { return key_; }

 private:
  explicit TableSecret(std::string key) : key_(std::move(key)) {}
  std::string key_;
};

// $XDG_CONFIG_HOME/quorral/table-secret, else ~/.config/quorral/table-secret.
std::string defaultSecretPath();

}  // namespace quorral::club

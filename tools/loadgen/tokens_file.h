#pragma once
// The logins of a club run: one line per player, "ACCOUNT TOKEN", the account being the
// login name and the token the verification string the lobby would have handed the client.
#include <cstddef>
#include <string>
#include <vector>

namespace quorral::load {

struct TokenLogin {
  std::string account;
  std::string token;
};

// The login name fills bytes 16..31 of the login; the verification string runs from byte
// 32 up to the session tag at 260, which every packet carries.
inline constexpr std::size_t kMaxAccountBytes = 16;
inline constexpr std::size_t kMaxTokenBytes = 260 - 32;

// Reads the logins in file order; blank lines are skipped. A line that is not two words,
// or whose account or token does not fit its field, fails with its line number in `error`
// (and an empty result).
std::vector<TokenLogin> ReadTokensFile(const std::string& path, std::string& error);

}  // namespace quorral::load

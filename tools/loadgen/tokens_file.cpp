/*
 * Reads a club run's logins into account-and-token pairs in file order. The first line that is not
 * exactly two words, or whose account or token is too long, stops the read: the result is empty
 * and `error` names the file and line.
 */
#include "tokens_file.h"

#include <fstream>
#include <sstream>

namespace quorral::load {

std::vector<TokenLogin> ReadTokensFile(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot be read";
    return {};
  }
  std::vector<TokenLogin> logins;
  std::string line;
  // `number` counts blank lines too, so reported line numbers match the file.
  for (int number = 1; std::getline(file, line); ++number) {
    std::istringstream words(line);
    TokenLogin login;
    std::string extra;
    if (!(words >> login.account)) continue;  // a blank line
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (!(words >> login.token) || (words >> extra)) {
      error = where + "expected \"ACCOUNT TOKEN\"";
      return {};
    }
    if (login.account.size() > kMaxAccountBytes) {
      error = where + "the account is longer than " + std::to_string(kMaxAccountBytes) + " bytes";
      return {};
    }
    if (login.token.size() > kMaxTokenBytes) {
      error = where + "the token is longer than " + std::to_string(kMaxTokenBytes) + " bytes";
      return {};
    }
    logins.push_back(std::move(login));
  }
  // A file with only blank lines also returns empty, and here `error` says why.
  if (logins.empty()) error = path + ": no logins";
  return logins;
}

}  // namespace quorral::load

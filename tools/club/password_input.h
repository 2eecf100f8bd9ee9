#pragma once
// A new password for an account, from a file or from standard input, never
// from the command line, where every local user could read it.

#include <optional>
#include <string>

namespace quorral::clubtool {

// The first line of FILE, or of standard input when there is no file (asked
// for without echo on a terminal). Throws InputError for an empty password
// or a file that cannot be read.
std::string readNewPassword(const std::optional<std::string>& file, const std::string& account);

}  // namespace quorral::clubtool

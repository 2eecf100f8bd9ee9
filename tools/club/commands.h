#pragma once
// The operator's subcommands: each one's usage line and what it does.

#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"

namespace quorral::clubtool {

struct Command {
  std::string_view name;
  // The words after the command's name in its usage line.
  std::string_view usage;
  std::string_view summary;
  ArgumentRules rules;
  // Returns the exit status; throws UsageError, InputError or the club's
  // errors, which main() turns into one line.
  int (*run)(const Arguments& arguments);
};

const std::vector<Command>& commands();

}  // namespace quorral::clubtool

#pragma once
// The words after a subcommand: its positional arguments and its options, as
// "--name VALUE" or "--name=VALUE", and flags without a value.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorral::clubtool {

// The command line has the wrong shape: the subcommand's usage follows.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value the operator gave cannot be used: one line says why.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArgumentRules {
  std::size_t positionals = 0;
  // Options that take a value and flags that do not, with their "--".
  std::set<std::string, std::less<>> valueOptions;
  std::set<std::string, std::less<>> flags;
};

class Arguments {
 public:
  // Throws UsageError for an unknown or repeated option, a missing value or
  // the wrong number of positional arguments.
  Arguments(const std::vector<std::string_view>& words, const ArgumentRules& rules);

  const std::string& positional(std::size_t index) const { return positionals_.at(index); }
  std::optional<std::string> value(std::string_view option) const;
  // The option's value, or a UsageError naming it.
  std::string required(std::string_view option) const;
  bool has(std::string_view flag) const { return flags_.count(flag) != 0; }

 private:
  std::vector<std::string> positionals_;
  std::map<std::string, std::string, std::less<>> values_;
  std::set<std::string, std::less<>> flags_;
};

// A whole decimal number in [min, max], or an InputError naming the option.
std::int64_t parseNumber(std::string_view option, std::string_view text, std::int64_t min,
                         std::int64_t max);

}  // namespace quorral::clubtool

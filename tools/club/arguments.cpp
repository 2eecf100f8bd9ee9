/*
 * Splits a subcommand's words into positional arguments, flags and option values against an
 * ArgumentRules, throwing UsageError when the command line has the wrong shape. parseNumber turns
 * one option's text into a bounded integer or throws InputError naming the option.
 */
#include "arguments.h"

#include <charconv>

namespace quorral::clubtool {

Arguments::Arguments(const std::vector<std::string_view>& words, const ArgumentRules& rules) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // Any word not starting with "--", and a bare "--", is kept as a positional; "--" does not end
    // option parsing, so later "--x" words are still options.
    if (!word.starts_with("--") || word == "--") {
      positionals_.emplace_back(word);
      continue;
    }
    // With no '=', find gives npos and substr keeps the whole word, so "--coins=5" and "--coins"
    // both name "--coins".
    const std::size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    if (rules.flags.count(name) != 0) {
      if (equals != std::string_view::npos) throw UsageError(std::string(name) + " takes no value");
      if (!flags_.emplace(name).second) throw UsageError(std::string(name) + " given twice");
      continue;
    }
    if (rules.valueOptions.count(name) == 0)
      throw UsageError("unknown option " + std::string(name));
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      // The next word is taken as the value even if it starts with "--": "--name --db" sets --name
      // to "--db".
      value = words[++i];
    } else {
      throw UsageError(std::string(name) + " needs a value");
    }
    if (!values_.emplace(name, value).second) throw UsageError(std::string(name) + " given twice");
  }
  // The count is checked only after every word is read, so the error names the first extra
  // positional.
  if (positionals_.size() < rules.positionals) throw UsageError("missing arguments");
  if (positionals_.size() > rules.positionals)
    throw UsageError("unexpected argument " + positionals_[rules.positionals]);
}

std::optional<std::string> Arguments::value(std::string_view option) const {
  const auto found = values_.find(option);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

std::string Arguments::required(std::string_view option) const {
  std::optional<std::string> given = value(option);
  if (!given) throw UsageError(std::string(option) + " is required");
  return *given;
}

std::int64_t parseNumber(std::string_view option, std::string_view text, std::int64_t min,
                         std::int64_t max) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The end check rejects trailing text such as "5x"; from_chars also refuses a leading '+' or
  // space, and reports too-large input as out of range.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number < min ||
      number > max)
    throw InputError(std::string(option) + " wants a whole number from " + std::to_string(min) +
                     " to " + std::to_string(max) + ", not \"" + std::string(text) + "\"");
  return number;
}

}  // namespace quorral::clubtool

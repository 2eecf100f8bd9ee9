// quorral-club: the operator's tool for the club's store and table secret.
// Every failure ends in one line on stderr and a non-zero status: 2 for a
// command line of the wrong shape (with the command's usage), 1 for anything
// else.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "club/account_store.h"
#include "commands.h"

namespace {

using namespace quorral::clubtool;

constexpr std::string_view kProgram = "quorral-club";

void printUsage(std::ostream& out) {
  out << "usage: " << kProgram << " COMMAND [ARGUMENTS]\n\n";
  for (const Command& command : commands())
    out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
  out << "\nThe store is --db LOCATION: a SQLite file, or a postgresql:// URI; by default the\n"
         "SQLite file in the user's data folder. Passwords and the table secret are read from\n"
         "files or the input, never from the command line, and are never printed.\n";
}

const Command* findCommand(std::string_view name) {
  for (const Command& command : commands())
    if (command.name == name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string_view> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (words.empty()) {
    printUsage(std::cerr);
    return 2;
  }
  if (words[0] == "help" || words[0] == "--help" || words[0] == "-h") {
    printUsage(std::cout);
    return 0;
  }
  const Command* command = findCommand(words[0]);
  if (command == nullptr) {
    std::cerr << kProgram << ": unknown command \"" << words[0] << "\"; try '" << kProgram
              << " help'\n";
    return 2;
  }
  const std::vector<std::string_view> rest(words.begin() + 1, words.end());
  if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
    std::cout << "usage: " << kProgram << ' ' << command->name << ' ' << command->usage << "\n    "
              << command->summary << '\n';
    return 0;
  }
  try {
    const Arguments arguments(rest, command->rules);
    return command->run(arguments);
  } catch (const UsageError& e) {
    std::cerr << kProgram << ' ' << command->name << ": " << e.what() << "\nusage: " << kProgram
              << ' ' << command->name << ' ' << command->usage << '\n';
    return 2;
  } catch (const std::exception& e) {
    // The store's errors, the secret file's and the operator's values: each
    // already says what to do, in one line.
    std::cerr << kProgram << ' ' << command->name << ": " << e.what() << '\n';
    return 1;
  }
}

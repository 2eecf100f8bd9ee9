#pragma once
// The two ways a handler leaves abnormally. Both unwind to the event entry point
// (ClientCore), which turns them into the client's end; nothing else ends the process.
#include <stdexcept>
#include <string>

namespace quorral {

// The client ends here. Thrown by every "end the client" of the game's flow.
class ClientEnded : public std::runtime_error {
 public:
  explicit ClientEnded(const std::string& why) : std::runtime_error(why) {}
};

// A value the client cannot use: a malformed command line during launch, or a wire
// value out of range inside a handler. The entry point restores the lobby and ends.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(const std::string& why) : std::runtime_error(why) {}
};

}  // namespace quorral

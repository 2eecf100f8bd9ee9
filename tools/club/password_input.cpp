/*
 * Reads a new password from the first line of a file, or else from standard input, with the
 * terminal's echo turned off while it is typed. EchoOff saves the terminal settings on
 * construction and restores them when it is destroyed.
 */
#include "password_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "arguments.h"

namespace quorral::clubtool {

namespace {

// Turns the terminal's echo off while the password is typed.
class EchoOff {
 public:
  EchoOff() {
    // When standard input's settings cannot be read, as when it is not a terminal, active_ stays
    // false and the destructor restores nothing.
    if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH discards input typed before the change.
    active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (!active_) return;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    // The typed Enter was not echoed, so this starts the next output on a fresh line.
    std::cerr << '\n';
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

std::string firstLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  // A file with CRLF line ends gives the same password as one with LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::string readNewPassword(const std::optional<std::string>& file, const std::string& account) {
  std::string password;
  if (file) {
    std::ifstream in(*file);
    if (!in)
      throw InputError("cannot read the password file " + *file + ": " + std::strerror(errno));
    password = firstLine(in);
  } else if (::isatty(STDIN_FILENO)) {
    std::cerr << "password for " << account << ": " << std::flush;
    // Echo comes back when this branch ends.
    const EchoOff quiet;
    password = firstLine(std::cin);
  } else {
    password = firstLine(std::cin);
  }
  // A file or input with no first line also gives an empty password.
  if (password.empty())
    throw InputError("the password for " + account +
                     " is empty: give it on the first line of the password file or of the input");
  return password;
}

}  // namespace quorral::clubtool

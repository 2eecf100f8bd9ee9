/*
 * Finds, starts, checks and ends helper processes by pid through POSIX calls. startProcess builds
 * the child's environment from this process's own with the given variables laid over it, points
 * the child's standard streams at /dev/null and spawns it through a PATH search. endChildProcess
 * asks the child to end, waits on a pidfd up to the limit, kills it if it is still running and
 * then reaps it. childHasEnded reaps without blocking.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace quorral::testing {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // An unset PATH reads as empty, so nothing is found. Empty entries are skipped rather than read
  // as the current folder, so "/usr/bin::/bin" checks only /usr/bin and /bin.
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + '/' + program).c_str(), X_OK) == 0) return true;
  return false;
}

pid_t startProcess(const std::vector<std::string>& command,
                   const std::map<std::string, std::string>& environment, int passFd) {
  if (command.empty()) return -1;
  std::vector<std::string> variables;
  // An inherited variable is dropped when its name, the text before the first '=', is a key of
  // `environment`. An inherited DISPLAY=:0 is then replaced by the given DISPLAY rather than
  // duplicated.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    if (!environment.contains(variable.substr(0, variable.find('='))))
      variables.push_back(variable);
  }
  for (const auto& [name, value] : environment) variables.push_back(name + '=' + value);

  // argv and envp point into `command` and `variables`, which both outlive the spawn call below.
  std::vector<char*> argv;
  for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Duplicating a descriptor onto itself clears its close-on-exec flag, so it reaches the child.
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, passFd);
  pid_t pid = -1;
  // posix_spawnp reports failure by its return value, not errno; any non-zero result becomes -1.
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

bool childHasEnded(pid_t pid) {
  // WNOHANG gives 0 while the child runs and -1 on error, so only a return equal to pid counts as
  // ended.
  return waitpid(pid, nullptr, WNOHANG) == pid;
}

void endChildProcess(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return;
  // A pidfd becomes readable when the process ends: a wait with a limit, without polling.
  // (Through syscall: the C library's own wrapper is not declared for C++ on Debian 12.)
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // The pidfd is opened before the signal. The child stays a zombie until the waitpid below, so
  // the pid cannot be reused in between.
  kill(pid, SIGTERM);
  bool ended = false;
  if (handle >= 0) {
    pollfd exit{handle, POLLIN, 0};
    // poll gives 1 once the pidfd is readable, 0 on timeout and -1 on error.
    ended = poll(&exit, 1, static_cast<int>(limit.count())) == 1;
    close(handle);
  }
  // Without a pidfd there is no wait: SIGKILL follows SIGTERM at once.
  if (!ended) kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace quorral::testing

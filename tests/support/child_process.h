#pragma once
// Starting and ending the helper programs a test runs beside itself (an X server, a
// window manager), by process id: a test ends only what it started.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace quorral::testing {

// True when the program is an executable file in one of the folders of PATH.
bool onPath(const std::string& program);

// Starts the program found on PATH with its input and output on /dev/null. `environment`
// adds to or replaces variables of this process's environment; `passFd`, when not -1, is
// handed to the child as descriptor `passFd` itself. Returns the pid, or -1.
pid_t startProcess(const std::vector<std::string>& command,
                   const std::map<std::string, std::string>& environment = {}, int passFd = -1);

// Asks a child of this process to end (SIGTERM), waits for it at most `limit`, then
// kills it (SIGKILL), and reaps it.
void endChildProcess(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(5));

// True once the child has ended; it is reaped then.
bool childHasEnded(pid_t pid);

}  // namespace quorral::testing

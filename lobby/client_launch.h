#pragma once
// Starting the table client, as every page of the lobby starts it: detached, in its own
// folder, with the command line as its one argument.
#include <QString>

#include "client_command_line.h"

namespace quorral::lobby {

struct ClientLaunch {
  bool started = false;
  qint64 pid = 0;
  // The program as it was started (a path made whole), for the lobby's messages.
  QString program;
};

// The fields must be usable (unusableField() empty).
ClientLaunch launchTableClient(const QString& clientPath, const LaunchFields& fields);

}  // namespace quorral::lobby

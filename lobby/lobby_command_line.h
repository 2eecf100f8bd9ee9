#pragma once
// The lobby's own command line, read before any window exists: --help and a wrong option
// need no display.
#include <QStringList>

#include "lobby_window.h"

namespace quorral::lobby {

struct LobbyCommandLine {
  LobbyOptions options;
  bool autostart = false;
};

// The arguments with the program name first, as QCoreApplication::arguments() gives them,
// Qt's own window-system options still among them. Prints the help and exits with 0, or
// prints what is wrong and exits with 1, as QCommandLineParser does; needs a
// QCoreApplication (its name heads the help, its folder holds the client).
LobbyCommandLine readLobbyCommandLine(const QStringList& arguments);

}  // namespace quorral::lobby

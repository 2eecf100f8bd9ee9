#pragma once
// The lobby's own command line, read before any window exists: --help and a wrong option
// need no display. Any launch field given on it but the user name (--server, --port,
// --verify, ...), --advanced, or --autostart without a password file opens the lobby on
// its launch fields, as it was before the club: the scripts and tests that start it so
// keep working unchanged.
#include <QStringList>

#include "lobby_options.h"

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

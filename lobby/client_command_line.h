#pragma once
// The command line a lobby hands to the table client: thirteen fields, each followed by
// "$"; a spectator's line is the first five fields, each followed by "$", then the
// number of the seat to watch. docs/lobby-link.md describes it.
#include <QString>
#include <optional>

namespace quorral::lobby {

struct LaunchFields {
  QString user;
  QString verification;
  QString server;
  QString port;
  QString room;
  QString proxyType;
  QString proxyHost;
  QString proxyPort;
  QString proxyUser;
  QString proxyPassword;
  QString customLobby;  // "1": the client uses the two titles below
  QString lobbyTitle;
  QString caption;
  std::optional<QString> spectate;
};

// The line, as one argument for the client.
QString clientCommandLine(const LaunchFields& fields);

// The name of the first field the line cannot carry (one holding a "$"), or empty.
QString unusableField(const LaunchFields& fields);

}  // namespace quorral::lobby

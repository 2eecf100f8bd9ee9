#pragma once
// What the lobby is started with: its window title, the client's launch fields as the
// advanced page starts with them, and where the club's store and table secret are.
#include <QString>

#include "client_command_line.h"

namespace quorral::lobby {

struct LobbyOptions {
  QString title = QStringLiteral("Harrowmere");
  LaunchFields fields;
  QString clientPath;
  QString logPath;
  // The account store ("postgresql://…" or a SQLite file) and the table secret's file.
  QString storeLocation;
  QString secretPath;
  // The account the sign-in page starts with (--user), empty when none was given.
  QString account;
  // Signs the account in at once with the password on this file's first line.
  QString passwordFile;
  // Open on the launch fields, the lobby as it was before the club: for tests and for
  // starting the client by hand.
  bool advanced = false;
};

}  // namespace quorral::lobby

#pragma once
// Which store a location names: "postgresql://…" (or "postgres://…") is a
// PostgreSQL connection URI, anything else the path of a SQLite file.

#include <memory>
#include <string>
#include <string_view>

#include "account_store.h"

namespace quorral::club {

// Opens (and for SQLite creates) the store and its tables. Throws
// StoreError saying what failed.
std::unique_ptr<AccountStore> openStore(std::string_view location);

// $XDG_DATA_HOME/quorral/accounts.sqlite, else ~/.local/share/quorral/…
std::string defaultStorePath();

// The location with any password taken out, for logs and messages.
std::string locationForDisplay(std::string_view location);

}  // namespace quorral::club

/*
 * Turns a store location into an account store: a PostgreSQL URI opens a PostgresStore, any other
 * non-empty text a SQLite file, and only the default path gets its folder made. The default path
 * follows XDG_DATA_HOME, then HOME, then the password database. locationForDisplay masks passwords
 * in a URI's user part and query before the location is shown.
 */
#include "open_store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "postgres_store.h"
#include "sqlite_store.h"

namespace quorral::club {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isPostgresUri(std::string_view location) {
  return startsWith(location, "postgresql://") || startsWith(location, "postgres://");
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::unique_ptr<AccountStore> openStore(std::string_view location) {
  if (isPostgresUri(location)) return std::make_unique<PostgresStore>(std::string(location));
  // An empty location is not a URI, so it reaches this check rather than a SQLite file with no
  // name.
  if (location.empty()) throw StoreError("no account store named");
  const std::string path(location);
  // The default folder may not exist yet on a fresh machine; a folder the
  // operator named is theirs to make, so a mistyped one is not made.
  if (path == defaultStorePath()) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    // The error_code form reports failure instead of throwing, so it can be rethrown as
    // StoreError; a folder that already exists is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
      throw StoreError("account store " + path + ": cannot create the folder " + folder.string() +
                       ": " + error.message());
    }
  }
  return std::make_unique<SqliteStore>(path);
}

std::string defaultStorePath() {
  const std::string tail = "quorral/accounts.sqlite";
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask.
  const std::string dataHome = environment("XDG_DATA_HOME");
  if (!dataHome.empty() && dataHome.front() == '/') return dataHome + "/" + tail;
  std::string home = environment("HOME");
  if (home.empty()) {
    // With HOME unset or empty, the home folder comes from the user's entry in the password
    // database.
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
      home = user->pw_dir;
    }
  }
  if (home.empty()) throw StoreError("no home folder for the account store: set HOME");
  return home + "/.local/share/" + tail;
}

std::string locationForDisplay(std::string_view location) {
  std::string text(location);
  if (!isPostgresUri(location)) return text;
  // The scheme was matched above, so "://" is present and the authority starts right after it.
  const std::size_t authority = text.find("://") + 3;
  const std::size_t authorityEnd = std::min(text.find_first_of("/?#", authority), text.size());
  // The last '@' before the authority's end separates the user part from the host.
  const std::size_t at = text.rfind('@', authorityEnd);
  if (at != std::string::npos && at >= authority) {
    const std::size_t colon = text.find(':', authority);
    if (colon < at) text.replace(colon + 1, at - colon - 1, "***");
  }
  // password=… among the query's parameters.
  const std::size_t query = text.find('?');
  if (query != std::string::npos) {
    for (std::size_t start = query + 1; start < text.size();) {
      std::size_t end = std::min(text.find_first_of("&#", start), text.size());
      const std::string_view parameter = std::string_view(text).substr(start, end - start);
      if (startsWith(parameter, "password=")) {
        // 9 is the length of "password=".
        const std::size_t value = start + 9;
        text.replace(value, end - value, "***");
        // After the replace, end points at the parameter's separator in the changed text, so
        // "?user=a&password=xyz" ends as "?user=a&password=***".
        end = value + 3;
      }
      // A '#' starts the fragment, which holds no more parameters.
      if (end >= text.size() || text[end] == '#') break;
      start = end + 1;
    }
  }
  return text;
}

}  // namespace quorral::club

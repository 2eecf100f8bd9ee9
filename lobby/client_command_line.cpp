/*
 * Builds the '$'-separated command line and finds fields that would break it. allFields lists the
 * thirteen fields in line order, each with the name used in messages, so the builder and the
 * checker walk the same order.
 */
#include "client_command_line.h"

#include <array>
#include <utility>

namespace quorral::lobby {

namespace {

// The pointers point into `f`, so the array is usable only while `f` lives.
std::array<std::pair<const char*, const QString*>, 13> allFields(const LaunchFields& f) {
  return {{{"user", &f.user},
           {"verification", &f.verification},
           {"server", &f.server},
           {"port", &f.port},
           {"room", &f.room},
           {"proxy type", &f.proxyType},
           {"proxy host", &f.proxyHost},
           {"proxy port", &f.proxyPort},
           {"proxy user", &f.proxyUser},
           {"proxy password", &f.proxyPassword},
           {"custom lobby", &f.customLobby},
           {"lobby title", &f.lobbyTitle},
           {"caption", &f.caption}}};
}

// A spectator's line keeps only this many leading fields.
constexpr int kSpectatorFields = 5;

}  // namespace

QString clientCommandLine(const LaunchFields& fields) {
  QString line;
  int count = 0;
  for (const auto& [name, value] : allFields(fields)) {
    // For example, spectate "2" gives user$verification$server$port$room$2; without spectate, all
    // thirteen fields each end with '$'.
    if (fields.spectate && count == kSpectatorFields) break;
    line += *value;
    line += QLatin1Char('$');
    ++count;
  }
  if (fields.spectate) line += *fields.spectate;
  return line;
}

QString unusableField(const LaunchFields& fields) {
  // Reports the first bad field in line order; spectate is checked last.
  for (const auto& [name, value] : allFields(fields))
    if (value->contains(QLatin1Char('$'))) return QString::fromLatin1(name);
  if (fields.spectate && fields.spectate->contains(QLatin1Char('$')))
    return QStringLiteral("spectate");
  return {};
}

}  // namespace quorral::lobby

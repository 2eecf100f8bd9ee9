/*
 * Puts the server's SessionHost behind ServerPeer, so the server's headers are included only here.
 * Every method passes straight to the host. Convert turns each host outcome into bytes per
 * connection plus the connections to hang up. The host lives in an optional inside the hidden Host
 * struct and is emplaced in the constructor.
 */
#include "server_peer.h"

#include <optional>
#include <string_view>

#include "session/session_host.h"

namespace quorral::fuzz {

namespace session = server::session;

struct ServerPeer::Host {
  // The optional lets the constructor fill in options first and then build the host in place.
  std::optional<session::SessionHost> host;
};

namespace {

ServerPeer::Output Convert(const session::Outcome& outcome) {
  ServerPeer::Output output;
  for (const session::Send& send : outcome.sends)
    output.sends.emplace_back(
        send.to, std::vector<std::uint8_t>(send.packet.bytes().begin(), send.packet.bytes().end()));
  // Closes and resets both become hang-ups, closes first, so callers need not tell them apart.
  output.hangUps = outcome.closes;
  output.hangUps.insert(output.hangUps.end(), outcome.resets.begin(), outcome.resets.end());
  return output;
}

}  // namespace

ServerPeer::ServerPeer(int people, std::uint64_t seed, int computerDelayMs)
    : host_(std::make_unique<Host>()) {
  server::ServerOptions options;
  options.people = people;
  options.seed = seed;
  options.computerDelayMs = computerDelayMs;
  // Computer chat and the server's own output are switched off; the text callback given to the
  // host drops whatever it receives.
  options.computerChat = false;
  options.quiet = true;
  host_->host.emplace(options, [](std::string_view) {});
}

ServerPeer::~ServerPeer() = default;

std::uint32_t ServerPeer::open() {
  return host_->host->open("fuzz");
}

ServerPeer::Output ServerPeer::receive(std::uint32_t connection,
                                       std::span<const std::uint8_t> bytes) {
  return Convert(host_->host->receive(connection, bytes));
}

ServerPeer::Output ServerPeer::advance(std::int64_t nowMs) {
  return Convert(host_->host->advance(nowMs));
}

void ServerPeer::close(std::uint32_t connection) {
  host_->host->close(connection);
}

}  // namespace quorral::fuzz

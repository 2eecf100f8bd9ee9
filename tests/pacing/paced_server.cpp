/*
 * Puts the server's session host and send pacer behind byte-only classes so tests never include
 * the server's headers. PacedServer parses command-line options, builds the host with a callback
 * that appends each log line to its own log, and forwards open, receive, advance and close. Each
 * host outcome is flattened into a ServerOutput. PaceRule copies byte vectors into fixed-size wire
 * packets before queueing them and copies released packets back out. ChatLineBytes encodes one
 * chat line under a given session tag.
 */
#include "paced_server.h"

#include <stdexcept>
#include <string_view>

#include "server_options.h"
#include "session/send_pacer.h"
#include "session/session_host.h"
#include "wire/chat_messages.h"

namespace quorral::pacing {

namespace {

// Any parse outcome other than Run throws invalid_argument with the parser's error text. The
// string_views point into options, which outlives the call.
server::ServerOptions Parse(const std::vector<std::string>& options) {
  const std::vector<std::string_view> args(options.begin(), options.end());
  const server::ParsedOptions parsed = server::parseServerOptions(args);
  if (parsed.outcome != server::ParsedOptions::Outcome::Run)
    throw std::invalid_argument("server options: " + parsed.error);
  return parsed.options;
}

// Sends keep the host's order. Closes and then resets are appended to one hangUps list, so a
// caller cannot tell the two apart.
ServerOutput Convert(const server::session::Outcome& outcome) {
  ServerOutput output;
  for (const server::session::Send& send : outcome.sends) {
    const auto bytes = send.packet.bytes();
    output.sends.push_back({send.to, {bytes.begin(), bytes.end()}});
  }
  output.hangUps.insert(output.hangUps.end(), outcome.closes.begin(), outcome.closes.end());
  output.hangUps.insert(output.hangUps.end(), outcome.resets.begin(), outcome.resets.end());
  return output;
}

}  // namespace

// log is declared before host, so it already exists when the host's callback first appends to it,
// and it is destroyed after the host.
struct PacedServer::Impl {
  explicit Impl(const std::vector<std::string>& options)
      : host(Parse(options), [this](std::string_view line) { log.emplace_back(line); }) {}
  std::vector<std::string> log;
  server::session::SessionHost host;
};

PacedServer::PacedServer(const std::vector<std::string>& options)
    : impl_(std::make_unique<Impl>(options)) {}
PacedServer::~PacedServer() = default;

std::uint32_t PacedServer::open() {
  return open("127.0.0.1:50000");
}

std::uint32_t PacedServer::open(const std::string& peer) {
  return impl_->host.open(peer);
}

ServerOutput PacedServer::receive(std::uint32_t connection, std::span<const std::uint8_t> bytes) {
  return Convert(impl_->host.receive(connection, bytes));
}

ServerOutput PacedServer::advance(std::int64_t nowMs) {
  return Convert(impl_->host.advance(nowMs));
}

void PacedServer::close(std::uint32_t connection) {
  impl_->host.close(connection);
}

int PacedServer::handsSettled() const {
  return impl_->host.match().handsSettled();
}

// Returns an empty vector when the match has no hand object.
std::vector<int> PacedServer::heldCardIds(int seat) const {
  std::vector<int> ids;
  if (const server::game::HandMachine* hand = impl_->host.match().hand())
    for (const server::rules::Card& card : hand->hand(seat)) ids.push_back(card.id);
  return ids;
}

// Sums gamesWon for indices 0 and 1.
int PacedServer::gamesWon() const {
  return impl_->host.match().gamesWon(0) + impl_->host.match().gamesWon(1);
}

const std::vector<std::string>& PacedServer::log() const {
  return impl_->log;
}

struct PaceRule::Impl {
  server::session::SendPacer pacer;
};

PaceRule::PaceRule() : impl_(std::make_unique<Impl>()) {}
PaceRule::~PaceRule() = default;

// Bytes past kPacketSize are dropped. A shorter vector leaves the rest of its packet as the Packet
// default holds it.
void PaceRule::queue(const std::vector<std::vector<std::uint8_t>>& packets) {
  std::vector<server::wire::Packet> event(packets.size());
  for (std::size_t i = 0; i < packets.size(); ++i)
    for (std::size_t at = 0; at < packets[i].size() && at < server::wire::kPacketSize; ++at)
      event[i].setU8(at, packets[i][at]);
  impl_->pacer.queue(std::move(event));
}

// Returns an empty burst when the pacer releases nothing at nowMs.
std::vector<std::vector<std::uint8_t>> PaceRule::release(std::int64_t nowMs) {
  std::vector<std::vector<std::uint8_t>> burst;
  for (const server::wire::Packet& packet : impl_->pacer.release(nowMs))
    burst.emplace_back(packet.bytes().begin(), packet.bytes().end());
  return burst;
}

bool PaceRule::idle() const {
  return impl_->pacer.idle();
}

std::vector<std::uint8_t> ChatLineBytes(std::uint8_t seatMask, const std::string& gbkText,
                                        std::uint16_t sessionTag) {
  server::wire::ChatLine line;
  line.seatMask = seatMask;
  line.text = gbkText;
  const server::wire::Packet packet = server::wire::encodeChatLine(line, sessionTag);
  return {packet.bytes().begin(), packet.bytes().end()};
}

}  // namespace quorral::pacing

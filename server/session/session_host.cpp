#include "session/session_host.h"

#include "wire/layout.h"
#include "wire/messages.h"

#include <algorithm>
#include <utility>

namespace quorral::server::session {

SessionHost::SessionHost(ServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)), tags_(options_.seed)
{
}

ConnectionId SessionHost::open(std::string_view peer)
{
    const ConnectionId id = nextId_++;
    Connection& connection = connections_[id];
    connection.tag = tags_.next();
    trace("open conn=" + std::to_string(id) + " peer=" + std::string(peer) + " tag="
          + wire::hexTag(connection.tag));
    return id;
}

Outcome SessionHost::receive(ConnectionId id, std::span<const std::uint8_t> bytes)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return {};
    Connection& connection = found->second;
    for (const wire::Packet& packet : connection.assembler.feed(bytes)) {
        if (connection.closing)
            break;
        handle(id, connection, packet);
    }
    return flush();
}

Outcome SessionHost::advance(std::int64_t nowMs)
{
    now_ = std::max(now_, nowMs);
    return flush();
}

Outcome SessionHost::flush()
{
    Outcome outcome;
    for (auto& [id, connection] : connections_) {
        for (wire::Packet& packet : connection.pacer.release(now_))
            outcome.sends.push_back({id, std::move(packet)});
        if (connection.closing && !connection.closeReported && connection.pacer.idle()) {
            connection.closeReported = true;
            outcome.closes.push_back(id);
        }
    }
    return outcome;
}

void SessionHost::close(ConnectionId id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    const Connection& connection = found->second;
    std::string line = "closed conn=" + std::to_string(id);
    if (connection.seat) {
        seating_.release(*connection.seat);
        line += " freed-seat=" + std::to_string(table::seatMask(*connection.seat));
    }
    if (connection.assembler.pendingBytes() != 0)
        line += " stray-bytes=" + std::to_string(connection.assembler.pendingBytes());
    connections_.erase(found);
    trace(line);
}

std::optional<int> SessionHost::seatOf(ConnectionId id) const
{
    const auto found = connections_.find(id);
    return found == connections_.end() ? std::nullopt : found->second.seat;
}

std::optional<std::uint16_t> SessionHost::tagOf(ConnectionId id) const
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return std::nullopt;
    return found->second.tag;
}

void SessionHost::handle(ConnectionId id, Connection& connection, const wire::Packet& packet)
{
    trace("recv conn=" + std::to_string(id) + ' ' + wire::describeReceived(packet));
    switch (packet.type()) {
    case wire::type::kLogin:
        handleLogin(id, connection, packet);
        break;
    default:
        // KeepAlive needs no answer, and the game messages have no handler
        // yet; the log line above is all they get.
        break;
    }
}

void SessionHost::handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet)
{
    if (options_.dumpLoginHex)
        log_("login-bytes conn=" + std::to_string(id) + ' ' + wire::describeLoginBytes(packet));

    if (connection.loggedIn) {
        trace("ignored conn=" + std::to_string(id) + " repeated login");
        return;
    }
    switch (options_.refuse) {
    case RefuseMode::Verify:
        refuse(id, connection, wire::LoginResult::VerificationFailed);
        return;
    case RefuseMode::NoGame:
        refuse(id, connection, wire::LoginResult::GameNotStarted);
        return;
    case RefuseMode::None:
        break;
    }

    // Every login is accepted for now: there is no account store to check
    // the verification string against.
    connection.seat = seating_.take();
    if (!connection.seat) {
        refuse(id, connection, wire::LoginResult::GameNotStarted);
        return;
    }
    connection.loggedIn = true;
    reply(id, connection,
          {wire::LoginResult::Accepted, table::seatMask(*connection.seat), options_.autoThreshold,
           options_.adUrl});
}

void SessionHost::refuse(ConnectionId id, Connection& connection, wire::LoginResult result)
{
    // No seat, and nothing the client could use: it shows the refusal and ends.
    reply(id, connection, {result, 0, 0, {}});
    connection.closing = true;
}

void SessionHost::reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply)
{
    connection.pacer.queue({wire::encodeLoginReply(reply, connection.tag)});
    trace("sent conn=" + std::to_string(id) + ' ' + wire::describe(reply, connection.tag));
}

void SessionHost::trace(const std::string& line) const
{
    if (!options_.quiet)
        log_(line);
}

} // namespace quorral::server::session

#pragma once

#include "server_options.h"
#include "session/outcome.h"
#include "session/send_pacer.h"
#include "table/seating.h"
#include "table/session_tags.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/packet_assembler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorral::server::session {

using LogSink = std::function<void(std::string_view line)>;

// Everything the server knows about its connections, without any socket or
// clock: the transport reports opened connections, received bytes, hang-ups
// and the time, and carries out the returned Outcome, which may address any
// connection. Keeping the protocol here lets tests drive whole exchanges
// without a network on a virtual clock, and lets computer players join the
// same bookkeeping.
class SessionHost {
public:
    SessionHost(ServerOptions options, LogSink log);

    // peer is only for the log, e.g. "127.0.0.1:51000".
    ConnectionId open(std::string_view peer);
    // Packets produced by the bytes go out at once when their connection is
    // quiet, else at a later advance().
    Outcome receive(ConnectionId id, std::span<const std::uint8_t> bytes);
    // The transport's clock, in milliseconds from any fixed start; it never
    // goes back. Releases the packets whose quiet time has passed.
    Outcome advance(std::int64_t nowMs);
    // The connection is gone, by either side; its seat becomes free.
    void close(ConnectionId id);

    std::optional<int> seatOf(ConnectionId id) const;
    std::optional<std::uint16_t> tagOf(ConnectionId id) const;

private:
    struct Connection {
        std::uint16_t tag = 0;
        wire::PacketAssembler assembler;
        std::optional<int> seat;
        bool loggedIn = false;
        SendPacer pacer;
        // Set once a refusal is queued: anything still arriving is dropped,
        // and the transport hangs up once the queue is sent.
        bool closing = false;
        bool closeReported = false;
    };

    void handle(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void refuse(ConnectionId id, Connection& connection, wire::LoginResult result);
    void reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply);
    // Everything due by now_ on every connection.
    Outcome flush();
    void trace(const std::string& line) const;

    ServerOptions options_;
    LogSink log_;
    table::Seating seating_;
    table::SessionTagSource tags_;
    std::map<ConnectionId, Connection> connections_;
    ConnectionId nextId_ = 1;
    std::int64_t now_ = 0;
};

} // namespace quorral::server::session

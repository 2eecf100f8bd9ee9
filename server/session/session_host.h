#pragma once

#include "server_options.h"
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

using ConnectionId = std::uint32_t;
using LogSink = std::function<void(std::string_view line)>;

// What the transport must do after a call: send these packets in order, then
// hang up if asked.
struct Delivery {
    std::vector<wire::Packet> packets;
    bool close = false;
};

// Everything the server knows about its connections, without any socket:
// the transport reports opened connections, received bytes and hang-ups, and
// carries out the returned Delivery. Keeping the protocol here lets tests
// drive whole exchanges without a network and lets computer players join
// the same bookkeeping later.
class SessionHost {
public:
    SessionHost(ServerOptions options, LogSink log);

    // peer is only for the log, e.g. "127.0.0.1:51000".
    ConnectionId open(std::string_view peer);
    Delivery receive(ConnectionId id, std::span<const std::uint8_t> bytes);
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
        // Set once a refusal has been sent: the transport is hanging up and
        // anything still arriving is dropped.
        bool closing = false;
    };

    void handle(ConnectionId id, Connection& connection, const wire::Packet& packet,
                Delivery& delivery);
    void handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet,
                     Delivery& delivery);
    void refuse(ConnectionId id, Connection& connection, wire::LoginResult result,
                Delivery& delivery);
    void reply(ConnectionId id, const Connection& connection, const wire::LoginReply& reply,
               Delivery& delivery);
    void trace(const std::string& line) const;

    ServerOptions options_;
    LogSink log_;
    table::Seating seating_;
    table::SessionTagSource tags_;
    std::map<ConnectionId, Connection> connections_;
    ConnectionId nextId_ = 1;
};

} // namespace quorral::server::session

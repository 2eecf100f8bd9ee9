#pragma once

#include "computer/computer_chat.h"
#include "game/match.h"
#include "server_options.h"
#include "session/chat_allowance.h"
#include "session/outcome.h"
#include "session/send_pacer.h"
#include "table/game_table.h"
#include "table/player_profile.h"
#include "table/session_tags.h"
#include "wire/messages.h"
#include "wire/packet.h"
#include "wire/packet_assembler.h"

#include <array>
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

// Everything the server knows about its connections and its one table,
// without any socket or clock: the transport reports opened connections,
// received bytes, hang-ups and the time, and carries out the returned
// Outcome, which may address any connection. Keeping the protocol here lets
// tests drive whole exchanges without a network on a virtual clock; the
// computer players sit at the same table and act on that clock.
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
    const game::Match& match() const { return match_; }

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
        ChatAllowance chat;
    };

    void handle(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void handleReadyLeave(ConnectionId id, Connection& connection, const wire::Packet& packet);
    // A TrumpCall, BuryKitty or PlayCards, decoded into the player's action.
    void handleAction(ConnectionId id, const Connection& connection, const wire::Packet& packet);
    // A person's chat line, checked and passed on to those it is for.
    void handleChat(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void sendComputerLines();
    game::SeatSet computerSeats() const;
    void refuse(ConnectionId id, Connection& connection, wire::LoginResult result);
    void reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply);
    // Logs a client action the server does not take, with its reason.
    void refuseAction(ConnectionId id, const std::string& what, const std::string& reason) const;
    void freeSeat(Connection& connection);

    // Packets are gathered per connection while one input is handled and
    // then queued as one burst each (post), so an event's packets travel
    // together.
    void send(ConnectionId id, wire::Packet packet);
    void sendToSeated(const std::function<wire::Packet(const Connection&)>& build,
                      std::optional<ConnectionId> except = std::nullopt);
    void sendPlayerInfos(ConnectionId newcomer);
    void deliver(const std::vector<game::Outgoing>& events);
    void startHandIfReady();
    void post();
    // Logs the computer players' moves the hand refused since the last call: each one is
    // a fault of the computer player, and leaves its seat waiting.
    void reportComputerRefusals();
    // Everything due by now_ on every connection.
    Outcome flush();
    void trace(const std::string& line) const;

    ServerOptions options_;
    LogSink log_;
    table::GameTable table_;
    std::array<table::PlayerProfile, table::kSeatCount> profiles_{};
    table::SessionTagSource tags_;
    game::Match match_;
    computer::ComputerChat computerChat_;
    std::map<ConnectionId, std::vector<wire::Packet>> gathered_;
    std::map<ConnectionId, Connection> connections_;
    ConnectionId nextId_ = 1;
    std::int64_t now_ = 0;
    std::size_t computerRefusalsReported_ = 0;
};

} // namespace quorral::server::session

#pragma once

#include "computer/computer_chat.h"
#include "match/match.h"
#include "server_options.h"
#include "session/chat_allowance.h"
#include "fault_plan.h"
#include "session/log_budget.h"
#include "session/login_allowance.h"
#include "session/outcome.h"
#include "session/send_pacer.h"
#include "table/coin_record.h"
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
    // The connection is gone, by either side. Between hands its seat
    // becomes free; during a hand the person has the reconnect grace to come
    // back, while a computer player stands in.
    void close(ConnectionId id);
    // One line an operator typed on the server's console ("close-table
    // TEXT"); the text is UTF-8.
    Outcome admin(std::string_view line);

    std::optional<int> seatOf(ConnectionId id) const;
    std::optional<std::uint16_t> tagOf(ConnectionId id) const;
    const game::Match& match() const { return match_; }
    // Whether the seat's person lost the link and may still come back.
    bool awaitingReconnect(int seat) const;

    // Hang-ups that end a table (closed, out of coins) wait this long after
    // the last packet, so that the client has handled the packet when the
    // link goes: a client that finds its link gone between hands leaves
    // without reading what is still waiting.
    static constexpr std::int64_t kHangUpLingerMs = 5'000;
    // How long a reconnected client may take to show its catch-up deal
    // before the rest of the table is sent anyway.
    static constexpr std::int64_t kCatchUpDealMs = 8'000;

private:
    static constexpr int kInputLinesPerSecond = 50;
    static constexpr std::size_t kMaxHeldBytes = 1 << 20;
    // Packets one connection may have waiting. A whole hand's catch-up is
    // about 150 packets and the busiest table adds a few a second, while the
    // client takes at most one a tick: 600 are 30 s (bursts of 100) to 90 s
    // (single packets) of backlog, by when the client has fallen behind for
    // good. A seated client never gets near it from others' logins and
    // leaves, which the pacer drops as void.
    static constexpr std::size_t kMaxWaitingPackets = 600;

    // A seat a person holds, across the connections it comes in on.
    struct Person {
        std::string loginName;
        // Kept in memory only, to recognise the person's reconnect request;
        // never logged, dropped with the seat.
        std::string verification;
        // The tag of its connection now or when the link was lost.
        std::uint16_t tag = 0;
        std::optional<ConnectionId> connection;
        // Set while the link is lost during a hand: the end of the grace.
        std::optional<std::int64_t> awayUntil;
        // Left the hand under way: a computer player finishes it, then the
        // seat is empty.
        bool quit = false;
        // The account this person's client was told sits at each seat, so
        // that a reconnect tells it what changed while it was away.
        std::array<std::string, table::kSeatCount> shown{};
    };

    struct Connection {
        std::uint16_t tag = 0;
        // The peer's address without its port: logins are allowed per address.
        std::string address;
        wire::PacketAssembler assembler;
        std::optional<int> seat;
        bool loggedIn = false;
        SendPacer pacer;
        // Set once a refusal is queued: anything still arriving is dropped,
        // and the transport hangs up once the queue is sent.
        bool closing = false;
        bool closeReported = false;
        // With closing: hang up only this long after the queue is empty.
        std::int64_t lingerMs = 0;
        std::optional<std::int64_t> hangUpAt;
        // A fault ends the connection at once: reset (RST) or not (FIN).
        bool abort = false;
        bool abortWithReset = false;
        ChatAllowance chat;
        // After a reconnect: until the client has shown the catch-up deal
        // (or this time has come) the hand's events are not sent to it.
        std::optional<std::int64_t> catchUpUntil;
        // A fault stall: nothing is read or written until then.
        std::optional<std::int64_t> stalledUntil;
        std::vector<std::uint8_t> heldBytes;
        // A fault due on this connection once this many packets have gone
        // out (the phase's among them).
        std::optional<FaultPlan> faultDue;
        std::uint64_t faultAfterPackets = 0;
        LogBudget lines{kInputLinesPerSecond};
        LogBudget undecodable{1};
        int undecodableType = 0;
    };


    void handle(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void handleLogin(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void handleReadyLeave(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void handleReconnect(ConnectionId id, Connection& connection, const wire::Packet& packet);
    // The seat a person left (a quit during the hand, or a lost link still in
    // its grace) and that this login may take back: the same login name and
    // verification string as the seat's own login.
    std::optional<int> heldSeatFor(const std::string& loginName,
                                   const std::string& verification) const;
    // The person sits down again at the seat it left: into the hand under
    // way with a reconnection's catch-up, or between hands for the next.
    void takeSeatBack(ConnectionId id, Connection& connection, int seat);
    void refuseReconnect(ConnectionId id, Connection& connection, const std::string& reason);
    void acceptReconnect(ConnectionId id, Connection& connection, int seat);
    // A person back at the seat during a hand gets the catch-up a reconnection
    // gets, while the stand-in plays on; false when no hand runs.
    bool catchUpIntoHand(ConnectionId id, Connection& connection, int seat,
                         const std::string& line);
    // The rest of the catch-up, once the client has shown its deal.
    void finishCatchUp(ConnectionId id, Connection& connection);
    // Between hands: what changed at the table, and the last hand's result.
    void catchUpBetweenHands(ConnectionId id, Connection& connection);
    // Seats whose player this person's client was shown but who left since.
    void tellSeatChanges(ConnectionId id, Connection& connection, bool duringHand);
    // The link to a seated person is lost, by a hang-up or a fault.
    void loseLink(ConnectionId id, Connection& connection, const std::string& how);
    // A person leaves the hand under way: the others are told, a computer
    // player finishes the hand in the seat.
    void quitHand(int seat, const std::string& why);
    // A person's seat becomes empty between hands; the others are told.
    void leaveSeat(int seat, const std::string& why);
    // Before a person's seat is emptied: the coins it leaves with.
    void rememberCoins(int seat);
    void expireGraces();
    // After a settled hand: coins, and the seats of people who quit.
    void settleSeats(const game::HandSettled& settled);
    // Before a deal: people who cannot pay for a hand leave the table.
    bool sendAwayShortOfCoins();
    void closeTable(const std::string& gbkText);
    void armFaults(const game::Event& event);
    void armDealFault(int seat);
    void fireDueFaults();
    void startStall(ConnectionId id, Connection& connection, int seconds);
    void endStalls();
    void hangUpAfterLinger(Connection& connection);
    void noteShown(int receiverSeat, int seat, const std::string& account);
    // A TrumpCall, BuryKitty or PlayCards, decoded into the player's action.
    void handleAction(ConnectionId id, Connection& connection, const wire::Packet& packet);
    // A person's chat line, checked and passed on to those it is for.
    void handleChat(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void sendComputerLines();
    game::SeatSet computerSeats() const;
    void refuse(ConnectionId id, Connection& connection, wire::LoginResult result);
    void reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply);
    // Logs a client action the server does not take, with its reason.
    void refuseAction(ConnectionId id, const std::string& what, const std::string& reason);
    // The log line of something a connection's input caused, within its
    // budget.
    void traceInput(ConnectionId id, Connection& connection, const std::string& line);
    // A packet the server cannot read: one line a second at most.
    void traceUndecodable(ConnectionId id, Connection& connection, const wire::Packet& packet);
    void reportLeftOutLines(ConnectionId id, Connection& connection);

    // Packets are gathered per connection while one input is handled and
    // then queued as one burst each (post), so an event's packets travel
    // together.
    // news says what the packet tells of a player, so that the pacer can
    // drop it once a newer packet makes it void.
    void send(ConnectionId id, wire::Packet packet, PlayerNews news = {});
    void sendToSeated(const std::function<wire::Packet(const Connection&)>& build,
                      const PlayerNews& news = {});
    void sendPlayerInfos(ConnectionId newcomer);
    // Every seated player, the connection's own first, to a client that
    // shows nobody yet.
    void describeTableTo(ConnectionId id);
    // The seat's player to every other seated client that does not show it.
    void announceSeat(int seat, ConnectionId except);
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
    std::map<ConnectionId, std::vector<QueuedPacket>> gathered_;
    std::map<ConnectionId, Connection> connections_;
    std::array<std::optional<Person>, table::kSeatCount> persons_{};
    // What people who left had, for when they sit down again.
    table::CoinRecord leftCoins_;
    LoginAllowance logins_;
    // Every event of the hand under way (or the last one), for catch-ups.
    std::vector<game::Outgoing> handLog_;
    struct ArmedFault {
        FaultPlan plan;
        bool armed = true;
    };
    std::vector<ArmedFault> faults_;
    void armFault(ArmedFault& fault);
    ConnectionId nextId_ = 1;
    std::int64_t now_ = 0;
    std::size_t computerRefusalsReported_ = 0;
    // People's plays received, for the --refuse-play test mode.
    int playsReceived_ = 0;
};

} // namespace quorral::server::session

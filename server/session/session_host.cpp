#include "session/session_host.h"

#include "chat/phrase_book.h"
#include "wire/chat_messages.h"
#include "wire/hand_messages.h"
#include "wire/layout.h"
#include "wire/messages.h"
#include "wire/play_messages.h"
#include "wire/table_messages.h"

#include <algorithm>
#include <utility>

namespace quorral::server::session {

namespace {

// The client's play clock runs 10 s, started only after it has shown the
// play before (up to 2 s for a failed throw's notice, 1 s for a finished
// trick) and after the packet's pacing: the server's clock must not run
// out first, or the client's own late play would be refused after it has
// already taken the cards from its hand.
constexpr std::int64_t kPlayClockMs = 14'000;

game::DealSource dealSourceFor(const ServerOptions& options)
{
    if (options.deck)
        return game::DealSource::scripted({*options.deck});
    return game::DealSource::seeded(options.seed);
}

game::MatchOptions matchOptionsFor(const ServerOptions& options)
{
    game::MatchOptions match;
    match.computerDelayMs = options.computerDelayMs;
    match.callStyle = options.computerCalls;
    // The client plays by itself when its clock runs out: this clock is
    // for a client that does not.
    match.timings.playMs = kPlayClockMs;
    return match;
}

std::string seatText(int seat)
{
    return std::to_string(table::seatMask(seat));
}

} // namespace

SessionHost::SessionHost(ServerOptions options, LogSink log)
    : options_(std::move(options)), log_(std::move(log)), tags_(options_.seed),
      match_(table_, dealSourceFor(options_), matchOptionsFor(options_)),
      computerChat_(options_.seed, options_.computerDelayMs)
{
    const int computers = table::kSeatCount - options_.people;
    const std::vector<table::PlayerProfile> chosen =
        table::computerProfiles(options_.seed, computers);
    for (int i = 0; i < computers; ++i) {
        const int seat = options_.people + i;
        table_.seatComputer(seat);
        profiles_[static_cast<std::size_t>(seat)] = chosen[static_cast<std::size_t>(i)];
    }
    if (options_.startDealer)
        table_.settleHand(*options_.startDealer, 0);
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
    post();
    return flush();
}

Outcome SessionHost::advance(std::int64_t nowMs)
{
    now_ = std::max(now_, nowMs);
    deliver(match_.advance(now_));
    startHandIfReady();
    sendComputerLines();
    post();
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
    Connection& connection = found->second;
    std::string line = "closed conn=" + std::to_string(id);
    if (connection.seat)
        line += " freed-seat=" + seatText(*connection.seat);
    if (connection.assembler.pendingBytes() != 0)
        line += " stray-bytes=" + std::to_string(connection.assembler.pendingBytes());
    trace(line);
    freeSeat(connection);
    connections_.erase(found);
    // The others hear of it with their next packets.
    post();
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
    case wire::type::kReadyLeave:
        handleReadyLeave(id, connection, packet);
        break;
    case wire::type::kTrumpCall:
    case wire::type::kBuryKitty:
    case wire::type::kPlayCards:
        handleAction(id, connection, packet);
        break;
    case wire::type::kChatLine:
        handleChat(id, connection, packet);
        break;
    default:
        // KeepAlive needs no answer: the log line above is all it gets.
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
    connection.seat = table_.seatPerson();
    if (!connection.seat) {
        refuse(id, connection, wire::LoginResult::GameNotStarted);
        return;
    }
    connection.loggedIn = true;
    // The client tells players apart by account name, so two people who log
    // in with one name must still get two accounts.
    std::vector<std::string> taken;
    for (int seat = 0; seat < table::kSeatCount; ++seat)
        if (seat != *connection.seat && table_.occupant(seat) != table::Occupant::Empty)
            taken.push_back(profiles_[static_cast<std::size_t>(seat)].account);
    const std::string name = wire::decodeLogin(packet).userName;
    table::PlayerProfile profile = table::personProfile(name);
    profile.account = table::uniqueAccount(name, taken);
    if (profile.displayName.empty())
        profile.displayName = profile.account;
    profiles_[static_cast<std::size_t>(*connection.seat)] = std::move(profile);
    reply(id, connection,
          {wire::LoginResult::Accepted, table::seatMask(*connection.seat), options_.autoThreshold,
           options_.adUrl});
    sendPlayerInfos(id);
}

void SessionHost::handleReadyLeave(ConnectionId id, Connection& connection,
                                   const wire::Packet& packet)
{
    const wire::ReadyLeave request = wire::decodeReadyLeave(packet);
    const std::string what = std::string("ReadyLeave ") + (request.ready ? "ready" : "leave");
    if (!connection.seat)
        return refuseAction(id, what, "no seat");
    const int seat = *connection.seat;
    if (request.seatMask != table::seatMask(seat))
        return refuseAction(id, what,
                            "seat mask " + std::to_string(request.seatMask)
                                + " is not this connection's (" + seatText(seat) + ')');
    if (!request.ready) {
        freeSeat(connection);
        connection.closing = true;
        return;
    }
    if (match_.handRunning())
        return refuseAction(id, what, "a hand is being played");
    table_.setReady(seat, true);
    const std::string account = profiles_[static_cast<std::size_t>(seat)].account;
    sendToSeated([&](const Connection& each) { return wire::encodePlayerReady(account, each.tag); });
    startHandIfReady();
}

void SessionHost::handleAction(ConnectionId id, const Connection& connection,
                               const wire::Packet& packet)
{
    wire::DecodedAction decoded;
    std::string name;
    switch (packet.type()) {
    case wire::type::kTrumpCall:
        decoded = wire::decodeTrumpCall(packet);
        name = "TrumpCall";
        break;
    case wire::type::kBuryKitty:
        decoded = wire::decodeBuryKitty(packet);
        name = "BuryKitty";
        break;
    default:
        decoded = wire::decodePlayCards(packet);
        name = "PlayCards";
        break;
    }
    const auto* action = std::get_if<game::Action>(&decoded.action);
    const std::string what = action ? game::describe(*action) : name;
    if (!action)
        return refuseAction(id, what, std::get<std::string>(decoded.action));
    if (!connection.seat)
        return refuseAction(id, what, "no seat");
    const int seat = *connection.seat;
    if (decoded.seatMask != table::seatMask(seat))
        return refuseAction(id, what,
                            "seat mask " + std::to_string(decoded.seatMask)
                                + " is not this connection's (" + seatText(seat) + ')');
    const game::HandMachine::Outcome outcome = match_.apply(seat, *action);
    if (!outcome.accepted)
        return refuseAction(id, what, outcome.reason);
    deliver(outcome.events);
}

void SessionHost::handleChat(ConnectionId id, Connection& connection, const wire::Packet& packet)
{
    const std::string what = "ChatLine";
    if (!connection.seat)
        return refuseAction(id, what, "no seat");
    const int seat = *connection.seat;
    wire::ChatLine line = wire::decodeChatLine(packet);
    if (line.seatMask != table::seatMask(seat))
        return refuseAction(id, what,
                            "seat mask " + std::to_string(line.seatMask)
                                + " is not this connection's (" + seatText(seat) + ')');
    if (line.text.empty())
        return refuseAction(id, what, "no text");
    std::optional<int> addressee;
    if (line.addressee != 0) {
        addressee = table::seatOfMask(line.addressee);
        if (!addressee || *addressee == seat
            || table_.occupant(*addressee) == table::Occupant::Empty)
            return refuseAction(id, what,
                                "addressee " + std::to_string(line.addressee)
                                    + " is no other seated player");
    }
    // A voice file's name is made of the group and number, so only those of
    // a known phrase pass.
    if (line.spoken && !chat::findPhrase(line.phraseGroup, line.phraseNumber))
        return refuseAction(id, what,
                            "no phrase " + std::to_string(line.phraseGroup) + '/'
                                + std::to_string(line.phraseNumber));
    if (!line.spoken && line.quickPhrase)
        if (const chat::Phrase* phrase = chat::phraseSaidIn(line.text)) {
            line.spoken = true;
            line.phraseGroup = phrase->group;
            line.phraseNumber = phrase->number;
        }
    if (!connection.chat.take(now_))
        return refuseAction(id, what, "too many lines, too fast");

    for (const auto& [each, other] : connections_) {
        if (!other.seat || other.closing)
            continue;
        if (!addressee || each == id || *other.seat == *addressee)
            send(each, wire::encodeChatLine(line, other.tag));
    }
    if (line.quickPhrase && options_.computerChat)
        computerChat_.heardPhrase(seat, addressee, computerSeats(), now_);
}

void SessionHost::sendComputerLines()
{
    for (const computer::ComputerChat::Line& said : computerChat_.due(now_)) {
        // The seat may have changed hands since the line was chosen.
        if (table_.occupant(said.seat) != table::Occupant::Computer)
            continue;
        wire::ChatLine line;
        line.seatMask = table::seatMask(said.seat);
        line.quickPhrase = true;
        line.spoken = true;
        line.phraseGroup = said.phrase->group;
        line.phraseNumber = said.phrase->number;
        line.text = chat::spokenBy(profiles_[static_cast<std::size_t>(said.seat)].displayName,
                                   *said.phrase);
        sendToSeated([&](const Connection& each) { return wire::encodeChatLine(line, each.tag); });
    }
}

game::SeatSet SessionHost::computerSeats() const
{
    game::SeatSet seats = 0;
    for (int seat = 0; seat < table::kSeatCount; ++seat)
        if (table_.occupant(seat) == table::Occupant::Computer)
            seats |= game::onlySeat(seat);
    return seats;
}

void SessionHost::refuseAction(ConnectionId id, const std::string& what,
                               const std::string& reason) const
{
    trace("refused conn=" + std::to_string(id) + ' ' + what + ": " + reason);
}

void SessionHost::freeSeat(Connection& connection)
{
    if (!connection.seat)
        return;
    const int seat = *connection.seat;
    connection.seat.reset();
    table_.leave(seat);
    const std::string account = profiles_[static_cast<std::size_t>(seat)].account;
    profiles_[static_cast<std::size_t>(seat)] = {};
    sendToSeated([&](const Connection& each) { return wire::encodePlayerLeft(account, each.tag); });
}

void SessionHost::refuse(ConnectionId id, Connection& connection, wire::LoginResult result)
{
    // No seat, and nothing the client could use: it shows the refusal and ends.
    reply(id, connection, {result, 0, 0, {}});
    connection.closing = true;
}

void SessionHost::reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply)
{
    gathered_[id].push_back(wire::encodeLoginReply(reply, connection.tag));
    trace("sent conn=" + std::to_string(id) + ' ' + wire::describe(reply, connection.tag));
}

void SessionHost::send(ConnectionId id, wire::Packet packet)
{
    trace("sent conn=" + std::to_string(id) + ' ' + wire::describeSent(packet));
    gathered_[id].push_back(std::move(packet));
}

void SessionHost::sendToSeated(const std::function<wire::Packet(const Connection&)>& build,
                               std::optional<ConnectionId> except)
{
    for (const auto& [id, connection] : connections_)
        if (connection.seat && !connection.closing && id != except)
            send(id, build(connection));
}

void SessionHost::sendPlayerInfos(ConnectionId newcomer)
{
    const Connection& connection = connections_.at(newcomer);
    const int ownSeat = *connection.seat;
    const auto describe = [&](int seat) {
        return wire::SeatedPlayer{seat, table_.isReady(seat),
                                  &profiles_[static_cast<std::size_t>(seat)]};
    };
    // The newcomer hears of itself first, then of everyone seated.
    send(newcomer, wire::encodePlayerInfo(describe(ownSeat), ownSeat, connection.tag));
    for (int seat = 0; seat < table::kSeatCount; ++seat)
        if (seat != ownSeat && table_.occupant(seat) != table::Occupant::Empty)
            send(newcomer, wire::encodePlayerInfo(describe(seat), ownSeat, connection.tag));
    sendToSeated(
        [&](const Connection& each) {
            return wire::encodePlayerInfo(describe(ownSeat), *each.seat, each.tag);
        },
        newcomer);
}

void SessionHost::deliver(const std::vector<game::Outgoing>& events)
{
    for (const game::Outgoing& outgoing : events) {
        if (options_.computerChat)
            computerChat_.observe(outgoing.event, computerSeats(), now_);
        for (const auto& [id, connection] : connections_) {
            if (!connection.seat || connection.closing
                || !(outgoing.to & game::onlySeat(*connection.seat)))
                continue;
            if (std::optional<wire::Packet> packet =
                    wire::encodeHandEvent(outgoing.event, *connection.seat, connection.tag))
                send(id, std::move(*packet));
        }
    }
}

void SessionHost::startHandIfReady()
{
    deliver(match_.startHandIfReady(now_));
}

void SessionHost::reportComputerRefusals()
{
    const std::vector<std::string>& refusals = match_.computerRefusals();
    for (; computerRefusalsReported_ < refusals.size(); ++computerRefusalsReported_)
        log_("refused computer " + refusals[computerRefusalsReported_]);
}

void SessionHost::post()
{
    reportComputerRefusals();
    for (auto& [id, packets] : gathered_)
        if (const auto found = connections_.find(id); found != connections_.end())
            found->second.pacer.queue(std::move(packets));
    gathered_.clear();
}

void SessionHost::trace(const std::string& line) const
{
    if (!options_.quiet)
        log_(line);
}

} // namespace quorral::server::session

#include "session/session_host.h"

#include "chat/phrase_book.h"
#include "rules/settlement.h"
#include "session/catch_up.h"
#include "wire/chat_messages.h"
#include "wire/gbk_text.h"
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

// The most levels one hand can give: the attackers take every point and the
// kitty holds the most it can (60: six tens and kings), quadrupled.
constexpr int kMostKittyPoints = 60;
int mostLevelsInAHand()
{
    return rules::scoreHand(100 - kMostKittyPoints + rules::kittyBonus(kMostKittyPoints, 2)).levels;
}

// GBK for "本桌已被管理员关闭！": the text of a close-table without one.
constexpr std::string_view kDefaultClosedText =
    "\xb1\xbe\xd7\xc0\xd2\xd1\xb1\xbb\xb9\xdc\xc0\xed\xd4\xb1\xb9\xd8\xb1\xd5\xa3\xa1";
// Console lines longer than this are refused unread.
constexpr std::size_t kMaxAdminLine = 1'000;

std::string seconds(std::int64_t ms)
{
    return std::to_string((ms + 999) / 1000) + "s";
}

std::string phaseName(game::Phase phase)
{
    switch (phase) {
    case game::Phase::NotStarted:
        return "not-started";
    case game::Phase::Dealing:
        return "dealing";
    case game::Phase::Answering:
        return "answering";
    case game::Phase::Kitty:
        return "kitty";
    case game::Phase::Countering:
        return "countering";
    case game::Phase::Playing:
        return "playing";
    case game::Phase::Settled:
        return "settled";
    }
    return "?";
}

// Whether two secrets are equal, in a time that does not tell how much of
// them matched.
bool sameSecret(std::string_view a, std::string_view b)
{
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

// Whether the event is where the fault's phase is reached.
bool reachesPhase(const game::Event& event, FaultPhase phase)
{
    switch (phase) {
    case FaultPhase::Deal:
        // Reached when the first person's client reports the deal shown, not
        // by an event (see armDealFault).
        return false;
    case FaultPhase::Calling:
        return std::holds_alternative<game::CallingOver>(event);
    case FaultPhase::Kitty:
        return std::holds_alternative<game::KittyTaken>(event);
    case FaultPhase::Trick: {
        const auto* played = std::get_if<game::Played>(&event);
        return played && !played->trickComplete;
    }
    case FaultPhase::End:
        return std::holds_alternative<game::HandSettled>(event);
    }
    return false;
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
    for (const FaultPlan& plan : options_.faults)
        faults_.push_back({plan});
}

bool SessionHost::awaitingReconnect(int seat) const
{
    const std::optional<Person>& person = persons_.at(static_cast<std::size_t>(seat));
    return person && person->awayUntil.has_value();
}

ConnectionId SessionHost::open(std::string_view peer)
{
    const ConnectionId id = nextId_++;
    Connection& connection = connections_[id];
    connection.tag = tags_.next();
    connection.address = std::string(peer.substr(0, peer.rfind(':')));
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
    if (connection.stalledUntil) {
        // Stalled: the bytes wait, as they would in an unread socket.
        if (connection.heldBytes.size() + bytes.size() > kMaxHeldBytes) {
            trace("fault stall conn=" + std::to_string(id) + ": over "
                  + std::to_string(kMaxHeldBytes) + " bytes held; the connection is dropped");
            loseLink(id, connection, "dropped");
            post();
            return flush();
        }
        connection.heldBytes.insert(connection.heldBytes.end(), bytes.begin(), bytes.end());
        return {};
    }
    for (const wire::Packet& packet : connection.assembler.feed(bytes)) {
        if (connection.closing || connection.abort)
            break;
        handle(id, connection, packet);
    }
    post();
    return flush();
}

Outcome SessionHost::advance(std::int64_t nowMs)
{
    now_ = std::max(now_, nowMs);
    endStalls();
    deliver(match_.advance(now_));
    expireGraces();
    for (auto& [id, connection] : connections_)
        if (connection.catchUpUntil && *connection.catchUpUntil <= now_)
            finishCatchUp(id, connection);
    startHandIfReady();
    sendComputerLines();
    fireDueFaults();
    post();
    return flush();
}

Outcome SessionHost::flush()
{
    Outcome outcome;
    for (auto it = connections_.begin(); it != connections_.end();) {
        const ConnectionId id = it->first;
        Connection& connection = it->second;
        if (connection.abort) {
            // The session is done with it: the transport's hang-up report
            // that follows finds nothing.
            (connection.abortWithReset ? outcome.resets : outcome.closes).push_back(id);
            reportLeftOutLines(id, connection);
            it = connections_.erase(it);
            continue;
        }
        if (!connection.stalledUntil)
            for (wire::Packet& packet : connection.pacer.release(now_))
                outcome.sends.push_back({id, std::move(packet)});
        if (connection.closing && !connection.closeReported && connection.pacer.idle()) {
            if (!connection.hangUpAt)
                connection.hangUpAt = now_ + connection.lingerMs;
            if (now_ >= *connection.hangUpAt) {
                connection.closeReported = true;
                outcome.closes.push_back(id);
            }
        }
        ++it;
    }
    return outcome;
}

void SessionHost::close(ConnectionId id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    reportLeftOutLines(id, connection);
    loseLink(id, connection, "closed");
    connections_.erase(found);
    // The others hear of it with their next packets.
    post();
}

void SessionHost::loseLink(ConnectionId id, Connection& connection, const std::string& how)
{
    std::string line = how + " conn=" + std::to_string(id);
    const std::optional<int> seat = connection.seat;
    const bool away = seat && match_.handRunning() && options_.reconnectGraceS > 0;
    if (seat)
        line += (away ? " away-seat=" : " freed-seat=") + seatText(*seat);
    if (connection.assembler.pendingBytes() != 0)
        line += " stray-bytes=" + std::to_string(connection.assembler.pendingBytes());
    trace(line);
    connection.seat.reset();
    connection.abort = true;
    if (!seat)
        return;
    Person& person = *persons_[static_cast<std::size_t>(*seat)];
    person.connection.reset();
    if (!match_.handRunning()) {
        leaveSeat(*seat, "the link was lost between hands");
        return;
    }
    if (!away) {
        quitHand(*seat, "the link was lost and there is no reconnect grace");
        return;
    }
    person.awayUntil = now_ + options_.reconnectGraceS * std::int64_t{1000};
    match_.setStandIn(*seat, true);
    trace("away seat=" + seatText(*seat) + " tag=" + wire::hexTag(person.tag)
         + ": link lost during the hand; a computer player stands in until a reconnect, "
         + "at most " + std::to_string(options_.reconnectGraceS) + "s");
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
    const wire::MessageInfo* info = wire::findMessage(packet.type(), wire::Direction::FromClient);
    if (!info || !info->decoded)
        return traceUndecodable(id, connection, packet);
    traceInput(id, connection, "recv conn=" + std::to_string(id) + ' ' + wire::describeReceived(packet));
    switch (packet.type()) {
    case wire::type::kLogin:
        handleLogin(id, connection, packet);
        break;
    case wire::type::kReconnect:
        handleReconnect(id, connection, packet);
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
        traceInput(id, connection, "ignored conn=" + std::to_string(id) + " repeated login");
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
    if (!logins_.take(connection.address, now_)) {
        traceInput(id, connection,
                   "refused conn=" + std::to_string(id) + " login: too many logins from "
                       + connection.address + ", too fast");
        refuse(id, connection, wire::LoginResult::GameNotStarted);
        return;
    }

    // There is no account store to check the verification string against:
    // a login gets any free seat. Only a seat someone left and may take back
    // asks for the verification string of the login that held it.
    const wire::Login login = wire::decodeLogin(packet);
    const std::string& name = login.userName;
    const std::string verification = wire::verificationBeforeTag(login);
    if (const std::optional<int> held = heldSeatFor(name, verification))
        return takeSeatBack(id, connection, *held);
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
    table::PlayerProfile profile = table::personProfile(name);
    profile.account = table::uniqueAccount(name, taken);
    if (profile.displayName.empty())
        profile.displayName = profile.account;
    // Someone who left the table before plays on with what they left with.
    profile.coins = leftCoins_.take(name, verification).value_or(options_.personCoins);
    profiles_[static_cast<std::size_t>(*connection.seat)] = std::move(profile);
    // From a made Person: clang 14 finds no default constructor through optional here.
    Person& person = persons_[static_cast<std::size_t>(*connection.seat)].emplace(Person{});
    person.loginName = name;
    person.verification = verification;
    person.tag = connection.tag;
    person.connection = id;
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
        connection.seat.reset();
        connection.closing = true;
        persons_[static_cast<std::size_t>(seat)]->connection.reset();
        if (match_.handRunning())
            quitHand(seat, "left the hand");
        else
            leaveSeat(seat, "left the table");
        return;
    }
    if (match_.handRunning())
        return refuseAction(id, what, "a hand is being played");
    table_.setReady(seat, true);
    const std::string account = profiles_[static_cast<std::size_t>(seat)].account;
    sendToSeated([&](const Connection& each) { return wire::encodePlayerReady(account, each.tag); },
                 {PlayerNews::Kind::Ready, account});
    startHandIfReady();
}

void SessionHost::handleAction(ConnectionId id, Connection& connection,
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
    // A reconnected client reports the end of its catch-up deal's animation
    // like any other: the rest of the table follows, then the report goes
    // to the hand, where it may still count.
    const bool dealShown = std::holds_alternative<game::DealShown>(*action);
    const bool caughtUp = connection.catchUpUntil && dealShown;
    if (caughtUp)
        finishCatchUp(id, connection);
    const bool isPlay = std::holds_alternative<game::Play>(*action);
    const bool refusedForTest = isPlay && ++playsReceived_ == options_.refusePlay;
    const game::HandMachine::Outcome outcome =
        refusedForTest ? game::HandMachine::Outcome{false, "refused by --refuse-play", {}}
                       : match_.apply(seat, *action);
    if (!outcome.accepted) {
        refuseAction(id, what, outcome.reason);
        // A refused play at the seat's turn is replaced at once by the play its clock
        // would make: the client has taken its cards off the hand, and puts them back
        // when the table shows the seat playing others.
        if (isPlay) {
            const game::HandMachine::Outcome replaced = match_.playFor(seat);
            if (replaced.accepted) {
                std::vector<int> held;
                for (const rules::Card& card : match_.hand()->hand(seat))
                    held.push_back(card.id);
                std::sort(held.begin(), held.end());
                std::string ids;
                for (const int cardId : held)
                    ids += (ids.empty() ? "" : ",") + std::to_string(cardId);
                log_("played for seat=" + seatText(seat) + " instead; it holds ids=" + ids);
                deliver(replaced.events);
            }
        }
        return;
    }
    if (!outcome.ignored.empty())
        traceInput(id, connection,
                   "ignored conn=" + std::to_string(id) + ' ' + what + ": " + outcome.ignored);
    if (dealShown && !caughtUp && outcome.ignored.empty())
        armDealFault(seat);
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
            send(each, wire::encodeChatLine(line, other.tag),
                 {PlayerNews::Kind::Said, profiles_[static_cast<std::size_t>(seat)].account});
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
        sendToSeated([&](const Connection& each) { return wire::encodeChatLine(line, each.tag); },
                     {PlayerNews::Kind::Said,
                      profiles_[static_cast<std::size_t>(said.seat)].account});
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
                               const std::string& reason)
{
    const auto found = connections_.find(id);
    const std::string line = "refused conn=" + std::to_string(id) + ' ' + what + ": " + reason;
    if (found == connections_.end())
        return trace(line);
    traceInput(id, found->second, line);
}

void SessionHost::refuse(ConnectionId id, Connection& connection, wire::LoginResult result)
{
    // No seat, and nothing the client could use: it shows the refusal and ends.
    reply(id, connection, {result, 0, 0, {}});
    connection.closing = true;
}

void SessionHost::reply(ConnectionId id, Connection& connection, const wire::LoginReply& reply)
{
    gathered_[id].push_back({wire::encodeLoginReply(reply, connection.tag), {}});
    trace("sent conn=" + std::to_string(id) + ' ' + wire::describe(reply, connection.tag));
}

void SessionHost::send(ConnectionId id, wire::Packet packet, PlayerNews news)
{
    trace("sent conn=" + std::to_string(id) + ' ' + wire::describeSent(packet));
    gathered_[id].push_back({std::move(packet), std::move(news)});
}

void SessionHost::sendToSeated(const std::function<wire::Packet(const Connection&)>& build,
                               const PlayerNews& news)
{
    for (const auto& [id, connection] : connections_)
        if (connection.seat && !connection.closing)
            send(id, build(connection), news);
}

void SessionHost::sendPlayerInfos(ConnectionId newcomer)
{
    describeTableTo(newcomer);
    announceSeat(*connections_.at(newcomer).seat, newcomer);
}

void SessionHost::describeTableTo(ConnectionId id)
{
    const Connection& connection = connections_.at(id);
    const int ownSeat = *connection.seat;
    const auto describe = [&](int seat) {
        send(id,
             wire::encodePlayerInfo({seat, table_.isReady(seat),
                                     &profiles_[static_cast<std::size_t>(seat)]},
                                    ownSeat, connection.tag),
             {PlayerNews::Kind::Arrival, profiles_[static_cast<std::size_t>(seat)].account});
        noteShown(ownSeat, seat, profiles_[static_cast<std::size_t>(seat)].account);
    };
    // The newcomer hears of itself first, then of everyone seated.
    describe(ownSeat);
    for (int seat = 0; seat < table::kSeatCount; ++seat)
        if (seat != ownSeat && table_.occupant(seat) != table::Occupant::Empty)
            describe(seat);
}

void SessionHost::announceSeat(int seat, ConnectionId except)
{
    const table::PlayerProfile& profile = profiles_[static_cast<std::size_t>(seat)];
    for (const auto& [id, connection] : connections_) {
        if (!connection.seat || connection.closing || id == except)
            continue;
        // A client that still shows the player (it never heard of a lost
        // link) would refuse a second PlayerInfo for the name.
        const std::optional<Person>& receiver =
            persons_[static_cast<std::size_t>(*connection.seat)];
        if (receiver && receiver->shown[static_cast<std::size_t>(seat)] == profile.account)
            continue;
        send(id,
             wire::encodePlayerInfo({seat, table_.isReady(seat), &profile}, *connection.seat,
                                    connection.tag),
             {PlayerNews::Kind::Arrival, profile.account});
        noteShown(*connection.seat, seat, profile.account);
    }
}

void SessionHost::noteShown(int receiverSeat, int seat, const std::string& account)
{
    if (std::optional<Person>& person = persons_.at(static_cast<std::size_t>(receiverSeat)))
        person->shown.at(static_cast<std::size_t>(seat)) = account;
}

void SessionHost::deliver(const std::vector<game::Outgoing>& events)
{
    for (const game::Outgoing& outgoing : events) {
        if (std::holds_alternative<game::DealtCards>(outgoing.event)
            && (handLog_.empty() || !std::holds_alternative<game::DealtCards>(handLog_.back().event)))
            handLog_.clear();
        handLog_.push_back(outgoing);
        if (options_.computerChat)
            computerChat_.observe(outgoing.event, computerSeats(), now_);
        for (const auto& [id, connection] : connections_) {
            // A client being brought up to date gets the hand from its log.
            if (!connection.seat || connection.closing || connection.catchUpUntil
                || !(outgoing.to & game::onlySeat(*connection.seat)))
                continue;
            if (std::optional<wire::Packet> packet =
                    wire::encodeHandEvent(outgoing.event, *connection.seat, connection.tag))
                send(id, std::move(*packet));
        }
        if (const auto* settled = std::get_if<game::HandSettled>(&outgoing.event))
            settleSeats(*settled);
        armFaults(outgoing.event);
    }
}

void SessionHost::startHandIfReady()
{
    if (match_.handRunning() || !table_.allReady())
        return;
    if (sendAwayShortOfCoins())
        return;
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
    // Ending a connection tells the others, which gathers more to post.
    while (!gathered_.empty()) {
        std::vector<ConnectionId> over;
        for (auto& [id, packets] : gathered_) {
            const auto found = connections_.find(id);
            if (found == connections_.end() || found->second.abort)
                continue;
            found->second.pacer.queue(std::move(packets));
            if (found->second.pacer.waiting() > kMaxWaitingPackets)
                over.push_back(id);
        }
        gathered_.clear();
        for (const ConnectionId id : over) {
            Connection& connection = connections_.at(id);
            trace("send queue conn=" + std::to_string(id) + ": over "
                  + std::to_string(kMaxWaitingPackets)
                  + " packets waiting; the client cannot keep up and the connection is dropped");
            loseLink(id, connection, "dropped");
        }
    }
}

void SessionHost::trace(const std::string& line) const
{
    if (!options_.quiet)
        log_(line);
}

void SessionHost::quitHand(int seat, const std::string& why)
{
    Person& person = *persons_.at(static_cast<std::size_t>(seat));
    person.quit = true;
    person.awayUntil.reset();
    match_.setStandIn(seat, true);
    trace("quit seat=" + seatText(seat) + " account="
          + wire::quoted(profiles_[static_cast<std::size_t>(seat)].account) + ": " + why
          + "; the others are told, a computer player finishes the hand");
    for (const auto& [id, connection] : connections_) {
        // A client being brought up to date hears of it with the rest.
        if (!connection.seat || connection.closing || connection.catchUpUntil
            || *connection.seat == seat)
            continue;
        send(id, wire::encodePlayerQuit(wire::player_quit::kQuit, game::onlySeat(seat),
                                        connection.tag));
        noteShown(*connection.seat, seat, {});
    }
}

void SessionHost::leaveSeat(int seat, const std::string& why)
{
    const auto index = static_cast<std::size_t>(seat);
    const std::string account = profiles_[index].account;
    rememberCoins(seat);
    table_.leave(seat);
    profiles_[index] = {};
    persons_[index].reset();
    match_.setStandIn(seat, false);
    trace("left seat=" + seatText(seat) + " account=" + wire::quoted(account) + ": " + why
          + "; the seat is free");
    for (const auto& [id, connection] : connections_) {
        if (!connection.seat || connection.closing)
            continue;
        send(id, wire::encodePlayerLeft(account, connection.tag),
             {PlayerNews::Kind::Departure, account});
        noteShown(*connection.seat, seat, {});
    }
}

void SessionHost::expireGraces()
{
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        std::optional<Person>& person = persons_[static_cast<std::size_t>(seat)];
        if (!person || !person->awayUntil || *person->awayUntil > now_)
            continue;
        person->awayUntil.reset();
        const std::string why =
            "not back within the reconnect grace of " + std::to_string(options_.reconnectGraceS) + "s";
        if (match_.handRunning())
            quitHand(seat, why);
        else
            leaveSeat(seat, why);
    }
}

void SessionHost::settleSeats(const game::HandSettled& settled)
{
    const rules::HandCoins coins = rules::handCoins(wire::kDefaultStake, settled.levels);
    const int winners = rules::teamOf(settled.nextDealer);
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        table::PlayerProfile& profile = profiles_[static_cast<std::size_t>(seat)];
        if (rules::teamOf(seat) == winners)
            profile.coins += coins.afterTax;
        else
            profile.coins = std::max<std::int64_t>(0, profile.coins - coins.perPlayer);
    }
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        const std::optional<Person>& person = persons_[static_cast<std::size_t>(seat)];
        if (!person || !person->quit)
            continue;
        // The others cleared the seat when they heard of the quit and never
        // saw the computer player: the seat is simply empty now. The hand
        // counts for the person who left it, as the stand-in finished it:
        // leaving does not dodge a losing hand.
        rememberCoins(seat);
        table_.leave(seat);
        profiles_[static_cast<std::size_t>(seat)] = {};
        persons_[static_cast<std::size_t>(seat)].reset();
        match_.setStandIn(seat, false);
        trace("seat=" + seatText(seat) + " free: the computer player finished the hand");
    }
    // Someone who sat down again during the hand was not shown to the others
    // then (a player sitting down resets a client's table): now they are.
    for (auto& [id, connection] : connections_)
        if (connection.seat && !connection.closing && !connection.catchUpUntil)
            tellSeatChanges(id, connection, false);
}

void SessionHost::rememberCoins(int seat)
{
    const auto index = static_cast<std::size_t>(seat);
    if (const std::optional<Person>& person = persons_[index])
        leftCoins_.remember(person->loginName, person->verification, profiles_[index].coins);
}

bool SessionHost::sendAwayShortOfCoins()
{
    const std::int64_t cost = wire::kDefaultStake * mostLevelsInAHand();
    game::SeatSet shortSeats = 0;
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        const auto index = static_cast<std::size_t>(seat);
        if (!persons_[index] || persons_[index]->quit || profiles_[index].coins >= cost)
            continue;
        shortSeats |= game::onlySeat(seat);
        trace("coins seat=" + seatText(seat) + " account=" + wire::quoted(profiles_[index].account)
              + " has " + std::to_string(profiles_[index].coins) + ", a hand may cost "
              + std::to_string(cost) + ": out of the game");
    }
    if (shortSeats == 0)
        return false;
    // Every client leaves the table on this message, so everyone is hung
    // up once it has been read.
    for (auto& [id, connection] : connections_) {
        if (!connection.seat || connection.closing)
            continue;
        send(id, wire::encodePlayerQuit(wire::player_quit::kOutOfCoins, shortSeats, connection.tag));
        hangUpAfterLinger(connection);
        if (shortSeats & game::onlySeat(*connection.seat))
            connection.seat.reset();
    }
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        if (!(shortSeats & game::onlySeat(seat)))
            continue;
        // Kept, so that leaving and sitting down again does not refill a purse.
        rememberCoins(seat);
        table_.leave(seat);
        profiles_[static_cast<std::size_t>(seat)] = {};
        persons_[static_cast<std::size_t>(seat)].reset();
    }
    return true;
}

void SessionHost::closeTable(const std::string& gbkText)
{
    int told = 0;
    for (auto& [id, connection] : connections_) {
        if (!connection.seat || connection.closing)
            continue;
        send(id, wire::encodeTableClosed(gbkText, connection.tag));
        hangUpAfterLinger(connection);
        connection.seat.reset();
        ++told;
    }
    const bool handAbandoned = match_.handRunning();
    match_.abandonHand();
    handLog_.clear();
    // The game ends with the table; the coins are the people's.
    for (int seat = 0; seat < table::kSeatCount; ++seat)
        rememberCoins(seat);
    persons_ = {};
    // A new table: computer players in their seats, a new game.
    table_ = table::GameTable{};
    for (int seat = options_.people; seat < table::kSeatCount; ++seat)
        table_.seatComputer(seat);
    for (int seat = 0; seat < options_.people; ++seat)
        profiles_[static_cast<std::size_t>(seat)] = {};
    log_("admin close-table text=" + wire::quoted(gbkText) + " told=" + std::to_string(told)
         + (handAbandoned ? " hand-abandoned" : "") + ": connections hang up in "
         + seconds(kHangUpLingerMs) + "; the table starts a new game");
}

Outcome SessionHost::admin(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    if (line.empty())
        return {};
    if (line.size() > kMaxAdminLine) {
        log_("admin refused: a line of " + std::to_string(line.size()) + " bytes (at most "
             + std::to_string(kMaxAdminLine) + ")");
        return {};
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view command = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (command == "close-table") {
        if (rest.empty()) {
            closeTable(std::string(kDefaultClosedText));
        } else if (const std::optional<std::string> gbk = wire::gbkFromUtf8(rest)) {
            closeTable(*gbk);
        } else {
            log_("admin refused close-table: the text is not UTF-8 that GBK can hold");
            return {};
        }
    } else {
        log_("admin refused: unknown command " + wire::quoted(command)
             + " (known: close-table [TEXT])");
        return {};
    }
    post();
    return flush();
}

void SessionHost::armFaults(const game::Event& event)
{
    for (ArmedFault& fault : faults_) {
        if (fault.armed && reachesPhase(event, fault.plan.phase))
            armFault(fault);
    }
}

// The deal phase begins for a client once it has the deal on its table: it
// takes a packet only on a quiet tick, and finds a lost link before it
// handles what came just before the loss, so a link lost right after the deal
// went out is, to the client, one lost between hands (it goes back to the
// lobby). Its report of the deal shown is the moment the deal is its own.
void SessionHost::armDealFault(int seat)
{
    // Only the first person's report counts: the lowest seat with a connection.
    for (std::size_t s = 0; s < persons_.size(); ++s) {
        if (persons_[s] && persons_[s]->connection) {
            if (static_cast<int>(s) != seat)
                return;
            break;
        }
    }
    for (ArmedFault& fault : faults_) {
        if (fault.armed && fault.plan.phase == FaultPhase::Deal)
            armFault(fault);
    }
}

void SessionHost::armFault(ArmedFault& fault)
{
    // The first person: the lowest seat with a connection.
    for (const std::optional<Person>& person : persons_) {
        if (!person || !person->connection)
            continue;
        Connection& connection = connections_.at(*person->connection);
        if (connection.closing || connection.catchUpUntil || connection.faultDue)
            continue;
        connection.faultDue = fault.plan;
        connection.faultAfterPackets =
            connection.pacer.queuedCount() + gathered_[*person->connection].size();
        fault.armed = false;
        break;
    }
}

void SessionHost::fireDueFaults()
{
    for (auto& [id, connection] : connections_) {
        // It fires once the phase's packets have gone out; what was queued
        // after them is lost with the link, or waits for the stall's end.
        if (!connection.faultDue || connection.stalledUntil
            || connection.pacer.releasedCount() < connection.faultAfterPackets)
            continue;
        const FaultPlan plan = *connection.faultDue;
        connection.faultDue.reset();
        log_("fault " + std::string(nameOf(plan.phase)) + ':' + std::string(nameOf(plan.kind))
             + " fired conn=" + std::to_string(id));
        switch (plan.kind) {
        case FaultKind::Close:
            loseLink(id, connection, "fault-closed");
            break;
        case FaultKind::Reset:
            loseLink(id, connection, "fault-reset");
            connection.abortWithReset = true;
            break;
        case FaultKind::Stall:
            startStall(id, connection, plan.stallSeconds);
            break;
        }
    }
}

void SessionHost::startStall(ConnectionId id, Connection& connection, int stallSeconds)
{
    connection.stalledUntil = now_ + stallSeconds * std::int64_t{1000};
    // The person cannot see the table meanwhile: no clock runs out on it.
    match_.holdClock(*connection.stalledUntil);
    trace("fault stall conn=" + std::to_string(id) + " for " + std::to_string(stallSeconds)
          + "s: nothing read or written; the hand goes on, its clocks held");
}

void SessionHost::endStalls()
{
    for (auto& [id, connection] : connections_) {
        if (!connection.stalledUntil || *connection.stalledUntil > now_)
            continue;
        connection.stalledUntil.reset();
        const std::vector<std::uint8_t> held = std::move(connection.heldBytes);
        connection.heldBytes.clear();
        trace("fault stall over conn=" + std::to_string(id) + ": "
              + std::to_string(held.size()) + " bytes held are read now");
        for (const wire::Packet& packet : connection.assembler.feed(held)) {
            if (connection.closing || connection.abort)
                break;
            handle(id, connection, packet);
        }
    }
}

void SessionHost::hangUpAfterLinger(Connection& connection)
{
    connection.closing = true;
    connection.lingerMs = kHangUpLingerMs;
}

void SessionHost::handleReconnect(ConnectionId id, Connection& connection,
                                  const wire::Packet& packet)
{
    if (connection.loggedIn) {
        traceInput(id, connection,
                   "ignored conn=" + std::to_string(id) + " reconnect on a logged-in connection");
        return;
    }
    const wire::Reconnect request = wire::decodeReconnect(packet);
    std::optional<int> seat;
    for (int each = 0; each < table::kSeatCount; ++each) {
        const std::optional<Person>& person = persons_[static_cast<std::size_t>(each)];
        if (person && !person->quit && person->tag == request.tag)
            seat = each;
    }
    if (!seat)
        return refuseReconnect(id, connection,
                               "tag " + wire::hexTag(request.tag)
                                   + " names no seat waiting for its player (never given, or "
                                     "the seat was given up when its grace ran out)");
    Person& person = *persons_[static_cast<std::size_t>(*seat)];
    if (request.userName != person.loginName
        || !sameSecret(request.verificationBeforeTag, person.verification))
        return refuseReconnect(id, connection,
                               "user " + wire::quoted(request.userName)
                                   + " or the verification string differ from the login of seat "
                                   + seatText(*seat));
    if (person.connection) {
        // The client found its link dead before the server did: the old
        // connection gives way to the new one.
        Connection& old = connections_.at(*person.connection);
        trace("reconnect seat=" + seatText(*seat) + " replaces conn="
              + std::to_string(*person.connection) + ", still open here");
        old.seat.reset();
        old.abort = true;
        person.connection.reset();
    }
    acceptReconnect(id, connection, *seat);
}

void SessionHost::refuseReconnect(ConnectionId id, Connection& connection,
                                  const std::string& reason)
{
    send(id, wire::encodeReconnectReply(false, connection.tag));
    connection.closing = true;
    trace("reconnect conn=" + std::to_string(id) + " refused: " + reason);
}

std::optional<int> SessionHost::heldSeatFor(const std::string& loginName,
                                            const std::string& verification) const
{
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        const std::optional<Person>& person = persons_[static_cast<std::size_t>(seat)];
        if (person && !person->connection && (person->quit || person->awayUntil)
            && person->loginName == loginName && sameSecret(verification, person->verification))
            return seat;
    }
    return std::nullopt;
}

void SessionHost::takeSeatBack(ConnectionId id, Connection& connection, int seat)
{
    Person& person = *persons_[static_cast<std::size_t>(seat)];
    const bool quit = person.quit;
    person.quit = false;
    person.awayUntil.reset();
    person.connection = id;
    person.tag = connection.tag;
    // Its client left the table and shows nobody now.
    person.shown = {};
    connection.seat = seat;
    connection.loggedIn = true;
    reply(id, connection,
          {wire::LoginResult::Accepted, table::seatMask(seat), options_.autoThreshold,
           options_.adUrl});
    describeTableTo(id);
    const std::string line = "returned conn=" + std::to_string(id) + " seat=" + seatText(seat)
                             + " account="
                             + wire::quoted(profiles_[static_cast<std::size_t>(seat)].account)
                             + ": sat down again at the seat it "
                             + (quit ? "left during the hand" : "lost the link at");
    // Back into the hand as a reconnection is. The others see the seat taken
    // again when the hand is settled.
    if (catchUpIntoHand(id, connection, seat, line))
        return;
    match_.setStandIn(seat, false);
    announceSeat(seat, id);
    trace(line + "; seated for the next hand");
}

bool SessionHost::catchUpIntoHand(ConnectionId id, Connection& connection, int seat,
                                  const std::string& line)
{
    if (!match_.handRunning())
        return false;
    // The stand-in plays on while the client shows the deal; what it does is
    // part of the table the client is sent next.
    match_.setStandIn(seat, true);
    send(id, catchUpDeal(*match_.hand(), handLog_, seat, connection.tag));
    connection.catchUpUntil = now_ + kCatchUpDealMs;
    trace(line + "; the deal is sent, the table follows once the client has shown it");
    return true;
}

void SessionHost::acceptReconnect(ConnectionId id, Connection& connection, int seat)
{
    Person& person = *persons_[static_cast<std::size_t>(seat)];
    const std::optional<std::int64_t> awayUntil = person.awayUntil;
    person.awayUntil.reset();
    person.connection = id;
    person.tag = connection.tag;
    connection.seat = seat;
    connection.loggedIn = true;
    send(id, wire::encodeReconnectReply(true, connection.tag));
    std::string line = "reconnect conn=" + std::to_string(id) + " seat=" + seatText(seat)
                       + " tag=" + wire::hexTag(connection.tag) + ": accepted";
    if (awayUntil)
        line += " with " + seconds(*awayUntil - now_) + " of grace left";
    if (catchUpIntoHand(id, connection, seat, line))
        return;
    match_.setStandIn(seat, false);
    trace(line + "; between hands: the last result and the seats' changes are sent");
    catchUpBetweenHands(id, connection);
}

void SessionHost::finishCatchUp(ConnectionId id, Connection& connection)
{
    connection.catchUpUntil.reset();
    if (!connection.seat)
        return;
    const int seat = *connection.seat;
    match_.setStandIn(seat, false);
    if (!match_.handRunning()) {
        trace("caught up conn=" + std::to_string(id) + " seat=" + seatText(seat)
              + ": the hand ended meanwhile");
        catchUpBetweenHands(id, connection);
        return;
    }
    const CatchUpState state = catchUpState(*match_.hand(), handLog_, seat, connection.tag);
    for (const wire::Packet& packet : state.packets)
        send(id, packet);
    tellSeatChanges(id, connection, true);
    const std::size_t count = gathered_[id].size();
    // No clock runs out on the person before the client can have shown
    // all this: the pacing of its packets, and the pauses of what it shows.
    match_.holdClock(now_ + SendPacer::quietMs(count)
                     + state.pausesMs);
    trace("caught up conn=" + std::to_string(id) + " seat=" + seatText(seat) + " phase="
          + phaseName(match_.hand()->phase()) + " packets=" + std::to_string(count)
          + ": the seat is the person's again");
}

void SessionHost::catchUpBetweenHands(ConnectionId id, Connection& connection)
{
    const int seat = *connection.seat;
    if (const game::HandMachine* hand = match_.hand(); hand && hand->result())
        if (std::optional<wire::Packet> result =
                wire::encodeHandEvent(*hand->result(), seat, connection.tag))
            send(id, std::move(*result));
    tellSeatChanges(id, connection, false);
    for (int other = 0; other < table::kSeatCount; ++other)
        if (other != seat && table_.occupant(other) == table::Occupant::Person
            && table_.isReady(other))
            send(id,
                 wire::encodePlayerReady(profiles_[static_cast<std::size_t>(other)].account,
                                         connection.tag),
                 {PlayerNews::Kind::Ready, profiles_[static_cast<std::size_t>(other)].account});
}

void SessionHost::tellSeatChanges(ConnectionId id, Connection& connection, bool duringHand)
{
    const int own = *connection.seat;
    Person& person = *persons_[static_cast<std::size_t>(own)];
    for (int seat = 0; seat < table::kSeatCount; ++seat) {
        if (seat == own)
            continue;
        const auto index = static_cast<std::size_t>(seat);
        const bool gone = table_.occupant(seat) == table::Occupant::Empty
                          || (persons_[index] && persons_[index]->quit);
        const std::string current = gone ? std::string() : profiles_[index].account;
        std::string& shown = person.shown[index];
        if (shown == current)
            continue;
        if (!shown.empty()) {
            send(id, duringHand ? wire::encodePlayerQuit(wire::player_quit::kQuit,
                                                         game::onlySeat(seat), connection.tag)
                                : wire::encodePlayerLeft(shown, connection.tag),
                 duringHand ? PlayerNews{} : PlayerNews{PlayerNews::Kind::Departure, shown});
            shown.clear();
        }
        // A player who sat down during a hand would reset the client's table.
        if (!current.empty() && !duringHand) {
            send(id,
                 wire::encodePlayerInfo({seat, table_.isReady(seat), &profiles_[index]}, own,
                                        connection.tag),
                 {PlayerNews::Kind::Arrival, current});
            shown = current;
        }
    }
}

void SessionHost::traceInput(ConnectionId id, Connection& connection, const std::string& line)
{
    if (options_.quiet)
        return;
    if (const int left = connection.lines.roll(now_))
        log_("log conn=" + std::to_string(id) + ": left out " + std::to_string(left)
             + " lines about its input in the last second");
    if (connection.lines.take())
        log_(line);
}

void SessionHost::traceUndecodable(ConnectionId id, Connection& connection,
                                   const wire::Packet& packet)
{
    if (options_.quiet)
        return;
    if (const int left = connection.undecodable.roll(now_))
        log_("recv conn=" + std::to_string(id) + " undecodable: " + std::to_string(left)
             + " more in the last second, the last of type="
             + std::to_string(connection.undecodableType));
    connection.undecodableType = packet.type();
    if (connection.undecodable.take())
        log_("recv conn=" + std::to_string(id) + ' ' + wire::describeReceived(packet));
}

void SessionHost::reportLeftOutLines(ConnectionId id, Connection& connection)
{
    if (options_.quiet)
        return;
    if (connection.lines.leftOut() > 0)
        log_("log conn=" + std::to_string(id) + ": left out "
             + std::to_string(connection.lines.leftOut()) + " lines about its input");
    if (connection.undecodable.leftOut() > 0)
        log_("recv conn=" + std::to_string(id) + " undecodable: "
             + std::to_string(connection.undecodable.leftOut()) + " more, the last of type="
             + std::to_string(connection.undecodableType));
}

} // namespace quorral::server::session

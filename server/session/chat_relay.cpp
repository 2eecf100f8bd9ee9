/*
 * Checks a seated person's chat line, spends one line of the connection's allowance, and passes it
 * on, while the computer players' due quick phrases go to everyone seated. A line must carry the
 * sender's own seat mask and some text. If it names an addressee, that must be another occupied
 * seat, and a spoken line must name a known phrase. Each accepted line is encoded once per
 * receiving connection with that connection's tag, and is logged as said by the seat's account.
 */
#include "session/chat_relay.h"

#include <optional>
#include <string>

#include "chat/phrase_book.h"
#include "wire/chat_messages.h"

namespace quorral::server::session {

void ChatRelay::handleChat(ConnectionId id, Connection& connection, const wire::Packet& packet) {
  const std::string what = "ChatLine";
  if (!connection.seat) return state_.refuseAction(id, what, "no seat");
  const int seat = *connection.seat;
  wire::ChatLine line = wire::decodeChatLine(packet);
  // The mask must be exactly the sender's own seat bit, so a client cannot speak for another seat.
  if (line.seatMask != table::seatMask(seat))
    return state_.refuseAction(id, what,
                               "seat mask " + std::to_string(line.seatMask) +
                                   " is not this connection's (" + seatText(seat) + ')');
  if (line.text.empty()) return state_.refuseAction(id, what, "no text");
  std::optional<int> addressee;
  // An addressee of 0 sends the line to the whole table; any other value must decode to a single
  // seat.
  if (line.addressee != 0) {
    addressee = table::seatOfMask(line.addressee);
    if (!addressee || *addressee == seat ||
        state_.table.occupant(*addressee) == table::Occupant::Empty)
      return state_.refuseAction(
          id, what, "addressee " + std::to_string(line.addressee) + " is no other seated player");
  }
  // A voice file's name is made of the group and number, so only those of
  // a known phrase pass.
  if (line.spoken && !chat::findPhrase(line.phraseGroup, line.phraseNumber))
    return state_.refuseAction(
        id, what,
        "no phrase " + std::to_string(line.phraseGroup) + '/' + std::to_string(line.phraseNumber));
  // A typed quick phrase whose text matches a known phrase is sent on as spoken, so receivers get
  // its group and number too.
  if (!line.spoken && line.quickPhrase)
    if (const chat::Phrase* phrase = chat::phraseSaidIn(line.text)) {
      line.spoken = true;
      line.phraseGroup = phrase->group;
      line.phraseNumber = phrase->number;
    }
  // The allowance is spent only after every check has passed, so refused lines do not use up the
  // burst of five.
  if (!connection.chat.take(state_.now))
    return state_.refuseAction(id, what, "too many lines, too fast");

  const std::string& account = state_.profiles[static_cast<std::size_t>(seat)].account;
  for (const auto& [each, other] : state_.connections) {
    if (!other.seat || other.closing) continue;
    // An addressed line goes only to the sender and the addressee. A line to all goes to every
    // seated connection that is not closing, the sender included.
    if (!addressee || each == id || *other.seat == *addressee)
      state_.send(each, wire::encodeChatLine(line, other.tag), {PlayerNews::Kind::Said, account});
  }
  // The computer players hear only quick phrases, and only with computer chat switched on.
  if (line.quickPhrase && state_.options.computerChat)
    state_.computerChat.heardPhrase(seat, addressee, state_.computerSeats(), state_.now);
}

void ChatRelay::sendComputerLines() {
  for (const computer::ComputerChat::Line& said : state_.computerChat.due(state_.now)) {
    // The seat may have changed hands since the line was chosen.
    if (state_.table.occupant(said.seat) != table::Occupant::Computer) continue;
    const table::PlayerProfile& profile = state_.profiles[static_cast<std::size_t>(said.seat)];
    wire::ChatLine line;
    line.seatMask = table::seatMask(said.seat);
    line.quickPhrase = true;
    line.spoken = true;
    line.phraseGroup = said.phrase->group;
    line.phraseNumber = said.phrase->number;
    // The text is built from the seat's display name and the phrase, the same for every receiver.
    line.text = chat::spokenBy(profile.displayName, *said.phrase);
    state_.sendToSeated(
        [&](const Connection& each) { return wire::encodeChatLine(line, each.tag); },
        {PlayerNews::Kind::Said, profile.account});
  }
}

}  // namespace quorral::server::session

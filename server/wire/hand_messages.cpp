/*
 * Encodes game events into packets for one receiver, decodes trump answers and burials into game
 * actions, and writes hand packets in log form. encodeHandEvent visits the event variant with one
 * lambda for each kind, turns seats into one-bit masks, and hands plays and settlements to
 * encodePlayed and encodeHandResult. Decoders return a DecodedAction whose action holds either a
 * game::Action or text saying why the packet was rejected, and describeTrumpAnswer logs whichever
 * of the two it holds. Cards go through writeCard and readCard, which use the same card_value
 * offsets.
 */
#include "wire/hand_messages.h"

#include <stdexcept>

#include "wire/hand_result.h"
#include "wire/layout.h"
#include "wire/play_messages.h"

namespace quorral::server::wire {

namespace {

// Merges the lambdas below into a single visitor for std::visit.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang 14).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Seat 2 gives mask 4; only seats below 8 fit in the byte.
std::uint8_t maskOf(int seat) {
  return static_cast<std::uint8_t>(1u << seat);
}

// Every outgoing hand packet starts with its type, its seat mask and the session tag.
Packet started(std::uint8_t messageType, std::uint8_t seatMask, std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(messageType);
  packet.setSeatMask(seatMask);
  packet.setSessionTag(sessionTag);
  return packet;
}

// The size check comes before any write, so a card list that is too long throws without leaving a
// half-filled packet; the count byte is written, then each card at steps of kWidth.
void writeCards(Packet& packet, Field field, std::size_t countOffset, const rules::Cards& cards) {
  if (cards.size() * card_value::kWidth > field.width)
    throw std::invalid_argument("more cards than the message holds");
  packet.setU8(countOffset, static_cast<std::uint8_t>(cards.size()));
  for (std::size_t i = 0; i < cards.size(); ++i)
    writeCard(packet, field.offset + i * card_value::kWidth, cards[i]);
}

// A missing dealer is written as 0, a mask no seat has; kShownBy is always the caller's own mask.
Packet trumpCall(std::uint8_t subKind, int seat, std::optional<int> dealer, int counters,
                 std::uint16_t sessionTag) {
  Packet packet = started(type::kTrumpCallSent, maskOf(seat), sessionTag);
  packet.setU8(trump_call::kSubKind.offset, subKind);
  packet.setU8(trump_call::kDealer.offset, dealer ? maskOf(*dealer) : 0);
  packet.setU8(trump_call::kShownBy.offset, maskOf(seat));
  packet.setU8(trump_call::kCounters.offset, static_cast<std::uint8_t>(counters));
  return packet;
}

// The joker byte means no suit only when allowed; otherwise the byte must equal one of the suits,
// and anything else gives nothing.
std::optional<rules::Suit> suitOfAnswer(std::uint8_t value, bool jokersAllowed) {
  if (value == trump_answer::kJokers && jokersAllowed) return rules::kNoSuit;
  for (const rules::Suit suit : rules::kSuits)
    if (value == suit) return suit;
  return std::nullopt;
}

// The count comes from the packet itself, so a card that would run past the packet ends the list
// with "..." and an unreadable card shows as "?".
std::string cardsAt(const Packet& packet, std::size_t offset, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    const std::size_t at = offset + static_cast<std::size_t>(i) * card_value::kWidth;
    if (i > 0) out += ' ';
    if (at + card_value::kWidth > kPacketSize) {
      out += "...";
      break;
    }
    const std::optional<rules::Card> card = readCard(packet, at);
    out += card ? rules::cardName(*card) : "?";
  }
  return out + ']';
}

// Prints the raw byte in decimal; it also serves for counts, levels and ranks.
std::string maskText(const Packet& packet, Field field) {
  return std::to_string(packet.u8(field.offset));
}

}  // namespace

void writeCard(Packet& packet, std::size_t offset, rules::Card card) {
  packet.setU8(offset + card_value::kSuit, card.suit);
  packet.setU8(offset + card_value::kRank, card.rank);
  packet.setU8(offset + card_value::kId, card.id);
}

// The id alone decides the card; the suit and rank bytes must match what the id implies, and the
// byte at offset + 2 must be zero, or the card is rejected.
std::optional<rules::Card> readCard(const Packet& packet, std::size_t offset) {
  const int id = packet.u8(offset + card_value::kId);
  if (!rules::isCardId(id)) return std::nullopt;
  const rules::Card card = rules::cardFromId(id);
  if (packet.u8(offset + card_value::kSuit) != card.suit ||
      packet.u8(offset + card_value::kRank) != card.rank || packet.u8(offset + 2) != 0)
    return std::nullopt;
  return card;
}

std::optional<Packet> encodeHandEvent(const game::Event& event, int receiver,
                                      std::uint16_t sessionTag, std::int64_t stake) {
  return std::visit(
      Overloaded{
          [&](const game::DealtCards& dealt) -> std::optional<Packet> {
            // A deal goes only to the receiver it was made for, under that receiver's own mask.
            Packet packet = started(type::kDeal, maskOf(receiver), sessionTag);
            packet.setU8(deal::kOwnLevel.offset, static_cast<std::uint8_t>(dealt.ownLevel));
            packet.setU8(deal::kOtherLevel.offset, static_cast<std::uint8_t>(dealt.otherLevel));
            packet.setU8(deal::kRankPlayed.offset, static_cast<std::uint8_t>(dealt.rankPlayed));
            packet.setU8(deal::kDealer.offset, dealt.dealer ? maskOf(*dealt.dealer) : 0);
            writeCards(packet, deal::kCards, deal::kCount.offset, dealt.cards);
            return packet;
          },
          [&](const game::TrumpCalled& called) -> std::optional<Packet> {
            return trumpCall(trump_call::kCalled, called.caller, called.dealer, called.counters,
                             sessionTag);
          },
          [&](const game::Countered& countered) -> std::optional<Packet> {
            return trumpCall(trump_call::kCountered, countered.counterer, countered.dealer,
                             countered.counters, sessionTag);
          },
          [&](const game::CallingOver&) -> std::optional<Packet> {
            // The end of calling belongs to no seat, so its mask is 0 and only the sub-kind is
            // set.
            Packet packet = started(type::kTrumpCallSent, 0, sessionTag);
            packet.setU8(trump_call::kSubKind.offset, trump_call::kRoundOver);
            return packet;
          },
          [&](const game::KittyTrumpMode& mode) -> std::optional<Packet> {
            // Nobody called, so nobody has countered yet; the taker deals.
            return trumpCall(trump_call::kKittyTrump, mode.taker, mode.taker, 0, sessionTag);
          },
          [&](const game::KittyTaken& taken) -> std::optional<Packet> {
            Packet packet = started(type::kKitty, maskOf(taken.taker), sessionTag);
            writeCards(packet, kitty::kCards, kitty::kCount.offset, taken.cards);
            return packet;
          },
          [&](const game::CounterTurn& turn) -> std::optional<Packet> {
            return started(type::kCounterTurn, maskOf(turn.holder), sessionTag);
          },
          [&](const game::PlayStarted& play) -> std::optional<Packet> {
            Packet packet = started(type::kPlayTurn, maskOf(play.leader), sessionTag);
            packet.setU8(play_turn::kNext.offset, maskOf(play.leader));
            packet.setU8(play_turn::kStatus.offset, 1);
            packet.setU8(play_turn::kTrumpGiven.offset, 1);
            const rules::Suit suit = play.trump.trumpSuit;
            packet.setU8(play_turn::kTrumpPicture.offset, suit);
            // The picture byte takes the suit as it is, while the suit byte uses kNoTrumpSuit in
            // place of kNoSuit.
            packet.setU8(play_turn::kTrumpSuit.offset,
                         suit == rules::kNoSuit ? play_turn::kNoTrumpSuit : suit);
            return packet;
          },
          [&](const game::Played& played) -> std::optional<Packet> {
            return encodePlayed(played, sessionTag);
          },
          [&](const game::HandSettled& settled) -> std::optional<Packet> {
            return encodeHandResult(settled, stake, sessionTag);
          },
      },
      event);
}

DecodedAction decodeTrumpCall(const Packet& packet) {
  // The action starts as empty text, and every branch of the switch replaces it.
  DecodedAction decoded{packet.seatMask(), std::string()};
  const std::uint8_t kind = packet.u8(trump_answer::kKind.offset);
  const std::uint8_t suitByte = packet.u8(trump_answer::kSuit.offset);
  switch (kind) {
    case trump_answer::kPass: decoded.action = game::Action{game::Pass{}}; break;
    case trump_answer::kDealShown: decoded.action = game::Action{game::DealShown{}}; break;
    case trump_answer::kCall:
    case trump_answer::kCounter: {
      const bool counter = kind == trump_answer::kCounter;
      // A call shows one card, so only a counter may name the joker pair.
      const std::optional<rules::Suit> suit = suitOfAnswer(suitByte, counter);
      if (!suit)
        decoded.action =
            "no suit " + std::to_string(suitByte) + " to " + (counter ? "counter" : "call");
      else if (counter)
        decoded.action = game::Action{game::Counter{*suit}};
      else
        decoded.action = game::Action{game::Call{*suit}};
      break;
    }
    // An unknown kind becomes error text that names the byte.
    default: decoded.action = "unknown TrumpCall kind " + std::to_string(kind); break;
  }
  return decoded;
}

DecodedAction decodeBuryKitty(const Packet& packet) {
  game::Bury bury;
  // Every byte of the field is read; nothing here checks a count or whether the ids are cards.
  for (std::size_t i = bury_kitty::kCardIds.offset; i < bury_kitty::kCardIds.end(); ++i)
    bury.cardIds.push_back(packet.u8(i));
  return {packet.seatMask(), game::Action{std::move(bury)}};
}

std::string describeHandPacket(const Packet& packet) {
  const std::string seat = "seat=" + std::to_string(packet.seatMask());
  switch (packet.type()) {
    case type::kDeal:
      return "Deal " + seat + " n=" + maskText(packet, deal::kCount) +
             " levels=" + maskText(packet, deal::kOwnLevel) + '/' +
             maskText(packet, deal::kOtherLevel) + " rank=" + maskText(packet, deal::kRankPlayed) +
             " dealer=" + maskText(packet, deal::kDealer) +
             " cards=" + cardsAt(packet, deal::kCards.offset, packet.u8(deal::kCount.offset));
    case type::kTrumpCallSent: {
      const std::uint8_t subKind = packet.u8(trump_call::kSubKind.offset);
      static const char* const kNames[] = {"?", "called", "countered", "round-over", "kitty-trump"};
      // A sub-kind of 0, or above 4, shows as "?" and never indexes past the table.
      const std::string name = subKind <= 4 ? kNames[subKind] : "?";
      std::string out = "TrumpCall " + name + ' ' + seat;
      // A round-over packet carries only its sub-kind, so the other fields are left out.
      if (subKind != trump_call::kRoundOver)
        out += " dealer=" + maskText(packet, trump_call::kDealer) +
               " shown-by=" + maskText(packet, trump_call::kShownBy) +
               " counters=" + maskText(packet, trump_call::kCounters);
      return out;
    }
    case type::kKitty:
      return "Kitty taker=" + std::to_string(packet.seatMask()) +
             " n=" + maskText(packet, kitty::kCount) +
             " cards=" + cardsAt(packet, kitty::kCards.offset, packet.u8(kitty::kCount.offset));
    case type::kCounterTurn: return "CounterTurn holder=" + std::to_string(packet.seatMask());
    case type::kPlayTurn: return describePlayTurn(packet);
    case type::kHandResult: return describeHandResult(packet);
    default: return "type=" + std::to_string(packet.type());
  }
}

std::string describeTrumpAnswer(const Packet& packet) {
  const DecodedAction decoded = decodeTrumpCall(packet);
  const std::string seat = " seat=" + std::to_string(decoded.seatMask);
  if (const auto* action = std::get_if<game::Action>(&decoded.action))
    return "TrumpCall " + game::describe(*action) + seat;
  // The only other case is the error text that decodeTrumpCall wrote.
  return "TrumpCall malformed" + seat + " (" + std::get<std::string>(decoded.action) + ")";
}

std::string describeBurial(const Packet& packet) {
  std::string out = "BuryKitty seat=" + std::to_string(packet.seatMask()) + " ids=";
  for (std::size_t i = bury_kitty::kCardIds.offset; i < bury_kitty::kCardIds.end(); ++i)
    out += (i == bury_kitty::kCardIds.offset ? "" : ",") + std::to_string(packet.u8(i));
  return out + " points=" + maskText(packet, bury_kitty::kPoints);
}

}  // namespace quorral::server::wire

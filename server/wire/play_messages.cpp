/*
 * Turns a game's Played event into a PlayTurn packet, and a client's PlayCards packet into a Play
 * action or a reason text, with log descriptions of both. encodePlayed fills the header, then
 * writeCardSection writes the count, group suit, trump flag, kind and cards. For a failed throw,
 * writeFailedThrow adds the cards played instead and the cards handed back. Writer limits each of
 * these writes to a byte range. The describe functions read the same offsets back, and
 * cardSectionText follows writeCardSection's layout so the log shows what a client would decode.
 */
#include "wire/play_messages.h"

#include <stdexcept>

#include "rules/trump.h"
#include "rules/units.h"
#include "wire/layout.h"

namespace quorral::server::wire {

namespace {

// Seat n becomes bit n: seat 0 gives 1, seat 2 gives 4.
std::uint8_t maskOf(int seat) {
  return static_cast<std::uint8_t>(1u << seat);
}

// How a set of cards is reported: its group's suit, whether it is trumps.
struct Group {
  // Set when the cards fall into more than one group; suit then holds kMixed and trumps stays
  // false.
  bool mixed = false;
  std::uint8_t suit = 0;
  bool trumps = false;
};

// cards must hold at least one card, because front() is read before any check.
Group groupOfCards(const rules::Cards& cards, const rules::TrumpContext& trump) {
  Group group;
  const rules::SuitGroup first = rules::groupOf(cards.front(), trump);
  for (const rules::Card& card : cards)
    if (rules::groupOf(card, trump) != first) group.mixed = true;
  if (group.mixed) {
    group.suit = play_turn::kMixed;
    return group;
  }
  // trumps is true only when the single common group is kTrumps.
  group.trumps = first == rules::kTrumps;
  // One card reports its own suit; several trumps report the trump suit.
  group.suit = cards.size() == 1 ? cards.front().suit : group.trumps ? trump.trumpSuit : first;
  return group;
}

// A cursor over the bytes [at, end) of one packet. Each byte advances it, and a byte that would
// land at end throws instead of overwriting the next field.
class Writer {
 public:
  Writer(Packet& packet, std::size_t at, std::size_t end) : packet_(packet), at_(at), end_(end) {}
  void byte(std::uint8_t value) {
    if (at_ >= end_) throw std::invalid_argument("more cards than the message holds");
    packet_.setU8(at_++, value);
  }
  void card(const rules::Card& card) {
    byte(card.rank);
    byte(card.suit);
  }

 private:
  Packet& packet_;
  std::size_t at_;
  std::size_t end_;
};

// Bytes 17..21 and the cards from 22.
void writeCardSection(Packet& packet, const rules::Cards& cards, const rules::TrumpContext& trump) {
  // The count byte holds the number of cards, not the number of units.
  const Group group = groupOfCards(cards, trump);
  packet.setU8(play_turn::kCardCount.offset, static_cast<std::uint8_t>(cards.size()));
  packet.setU8(play_turn::kSuit.offset, group.suit);
  packet.setU8(play_turn::kIsTrump.offset, group.trumps ? 1 : 0);
  Writer out(packet, play_turn::kCards.offset, play_turn::kCards.end());
  // Single cards and mixed sets are written as plain rank/suit pairs. The kind is single for one
  // card and units for a mixed set, and the in-units flag stays zero, which is how a reader knows
  // not to expect unit tags.
  if (cards.size() == 1 || group.mixed) {
    packet.setU8(play_turn::kKind.offset,
                 cards.size() == 1 ? play_turn::kKindSingle : play_turn::kKindUnits);
    for (const rules::Card& card : cards) out.card(card);
    return;
  }
  packet.setU8(play_turn::kKind.offset, play_turn::kKindUnits);
  packet.setU8(play_turn::kInUnits.offset, 1);
  // Each unit is written as a tag byte (single, pair, or run followed by its pair count), then its
  // cards as rank/suit, then a zero separator. A run of 3 pairs, read back as 6 cards, takes
  // 1+1+12+1 = 15 bytes.
  for (const rules::Unit& unit : rules::splitIntoUnits(cards, trump)) {
    if (unit.pairs == 0) {
      out.byte(play_turn::kUnitSingle);
    } else if (unit.pairs == 1) {
      out.byte(play_turn::kUnitPair);
    } else {
      out.byte(play_turn::kUnitRun);
      out.byte(static_cast<std::uint8_t>(unit.pairs));
    }
    for (const rules::Card& card : unit.cards) out.card(card);
    out.byte(0);
  }
}

// Unlike the card section, returned cards are 4-byte records (id, zero, rank, suit). They start
// after kReturnedGap plus 2 bytes per forced card, so with 2 forced cards they begin at
// kForcedCards + kReturnedGap + 4.
void writeFailedThrow(Packet& packet, const rules::Cards& forced, const rules::Cards& returned,
                      const rules::TrumpContext& trump) {
  const Group group = groupOfCards(forced, trump);
  packet.setU8(play_turn::kForcedCount.offset, static_cast<std::uint8_t>(forced.size()));
  packet.setU8(play_turn::kForcedKind.offset,
               forced.size() == 1 ? play_turn::kKindSingle : play_turn::kKindUnits);
  packet.setU8(play_turn::kForcedSuit.offset, group.suit);
  packet.setU8(play_turn::kForcedIsTrump.offset, group.trumps ? 1 : 0);
  // Both writers stop at the session tag's offset, so too many cards throw rather than overwrite
  // the tag.
  Writer out(packet, play_turn::kForcedCards, header::kSessionTag.offset);
  for (const rules::Card& card : forced) out.card(card);
  Writer back(packet, play_turn::kForcedCards + play_turn::kReturnedGap + 2 * forced.size(),
              header::kSessionTag.offset);
  for (const rules::Card& card : returned) {
    back.byte(card.id);
    back.byte(0);
    back.byte(card.rank);
    back.byte(card.suit);
  }
}

// Finds the card by scanning every deck id for a matching rank and suit, and returns "?" when none
// matches.
std::string cardText(std::uint8_t rank, std::uint8_t suit) {
  for (int id = 0; id < rules::kDeckSize; ++id) {
    const rules::Card card = rules::cardFromId(id);
    if (card.rank == rank && card.suit == suit) return rules::cardName(card);
  }
  return "?";
}

// The cards of a PlayTurn's card section as the client reads them.
std::string cardSectionText(const Packet& packet) {
  const int count = packet.u8(play_turn::kCardCount.offset);
  // Unit tags are expected only for the units kind with a non-mixed suit, matching
  // writeCardSection, which writes mixed sets and single cards as plain pairs.
  const bool units = packet.u8(play_turn::kKind.offset) == play_turn::kKindUnits &&
                     packet.u8(play_turn::kSuit.offset) != play_turn::kMixed;
  std::string out = "[";
  std::size_t at = play_turn::kCards.offset;
  int read = 0;
  // Appends one card's name, moves past its two bytes and counts it toward the packet's card
  // count.
  const auto card = [&](bool first) {
    if (!first) out += ' ';
    out += cardText(packet.u8(at), packet.u8(at + 1));
    at += 2;
    ++read;
  };
  // The loop ends once count cards are read or the field has no room for another card, so a wrong
  // count cannot read past kCards.
  while (read < count && at + 2 <= play_turn::kCards.end()) {
    if (!units) {
      card(read == 0);
      continue;
    }
    const std::uint8_t unit = packet.u8(at++);
    // An unknown tag yields zero cards, which ends the text with "?unit=" and the tag's value.
    int cards = unit == play_turn::kUnitSingle ? 1 : unit == play_turn::kUnitPair ? 2 : 0;
    if (unit == play_turn::kUnitRun) cards = 2 * packet.u8(at++);
    if (cards == 0) return out + " ?unit=" + std::to_string(unit) + ']';
    out += read == 0 ? "" : " ";
    out += '(';
    for (int i = 0; i < cards && at + 2 <= play_turn::kCards.end(); ++i) card(i == 0);
    out += ')';
    // Steps over the zero separator that writeCardSection puts after each unit.
    ++at;
  }
  return out + ']';
}

}  // namespace

Packet encodePlayed(const game::Played& played, std::uint16_t sessionTag) {
  Packet packet;
  packet.setType(type::kPlayTurn);
  packet.setSeatMask(maskOf(played.seat));
  packet.setSessionTag(sessionTag);
  packet.setU8(play_turn::kNext.offset, maskOf(played.next));
  // The flag is 1 only when the trick is complete and the attackers won it.
  packet.setU8(play_turn::kToAttackers.offset, played.trickComplete && played.attackersWon);
  // For a failed throw, the main card section carries the attempted throw, and the forced section
  // carries played.cards, the cards actually played instead.
  if (played.failedThrow) {
    packet.setU8(play_turn::kStatus.offset, play_turn::kStatusFailedThrow);
    writeCardSection(packet, played.failedThrow->attempted, played.trump);
    writeFailedThrow(packet, played.cards, played.failedThrow->returned, played.trump);
  } else {
    packet.setU8(play_turn::kStatus.offset,
                 played.trickComplete ? play_turn::kStatusTrickOver : play_turn::kStatusGoesOn);
    writeCardSection(packet, played.cards, played.trump);
  }
  return packet;
}

DecodedAction decodePlayCards(const Packet& packet) {
  // action holds either a game::Action or, on failure, the text saying why the packet is not one.
  DecodedAction decoded{packet.seatMask(), std::string()};
  const int count = packet.u8(play_cards::kCount.offset);
  // A count outside 1..kMaxCards is refused before any card byte is read.
  if (count < 1 || count > play_cards::kMaxCards) {
    decoded.action = "card count " + std::to_string(count);
    return decoded;
  }
  const std::uint8_t kind = packet.u8(play_cards::kKind.offset);
  game::Play play;
  if (kind == play_turn::kKindSingle) {
    if (count != 1) {
      decoded.action = "one-card kind with " + std::to_string(count) + " cards";
      return decoded;
    }
    play.cardIds.push_back(packet.u8(play_cards::kCards));
  } else if (kind == play_turn::kKindUnits && packet.u8(play_cards::kInUnits.offset) == 1) {
    for (int i = 0; i < count; ++i) {
      const std::size_t at =
          play_cards::kCards + static_cast<std::size_t>(i) * play_cards::kUnitWidth;
      // Card i's id is at kCards + i*kUnitWidth + 1; any other tag, or a non-zero third byte,
      // rejects the whole packet.
      if (packet.u8(at) != play_turn::kUnitSingle || packet.u8(at + 2) != 0) {
        decoded.action = "malformed card unit " + std::to_string(i);
        return decoded;
      }
      play.cardIds.push_back(packet.u8(at + 1));
    }
  } else if (kind == play_turn::kKindUnits) {
    for (int i = 0; i < count; ++i)
      play.cardIds.push_back(packet.u8(play_cards::kCards + static_cast<std::size_t>(i)));
  } else {
    // Only the single and units kinds are accepted; any other kind value is reported with its
    // number.
    decoded.action = "unknown play kind " + std::to_string(kind);
    return decoded;
  }
  decoded.action = game::Action{std::move(play)};
  return decoded;
}

std::string describePlayCards(const Packet& packet) {
  const DecodedAction decoded = decodePlayCards(packet);
  // The lead, kind, suit and trump bytes are printed as the client sent them; decoding ignores
  // them.
  std::string out = "PlayCards seat=" + std::to_string(decoded.seatMask) +
                    " lead=" + std::to_string(packet.u8(play_cards::kLeading.offset)) +
                    " kind=" + std::to_string(packet.u8(play_cards::kKind.offset)) +
                    " suit=" + std::to_string(packet.u8(play_cards::kSuit.offset)) +
                    " trump=" + std::to_string(packet.u8(play_cards::kIsTrump.offset));
  const auto* action = std::get_if<game::Action>(&decoded.action);
  if (!action) return out + " malformed (" + std::get<std::string>(decoded.action) + ')';
  out += " ids=";
  // A decoded action here is always a Play, because decodePlayCards builds no other kind.
  const auto& ids = std::get<game::Play>(*action).cardIds;
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i == 0 ? "" : ",") + std::to_string(ids[i]);
  return out;
}

std::string describePlayTurn(const Packet& packet) {
  std::string out = "PlayTurn seat=" + std::to_string(packet.seatMask()) +
                    " next=" + std::to_string(packet.u8(play_turn::kNext.offset)) +
                    " status=" + std::to_string(packet.u8(play_turn::kStatus.offset));
  // A trump-given PlayTurn reports only the trump suit and picture; the card fields are not read
  // for it.
  if (packet.u8(play_turn::kTrumpGiven.offset) == 1)
    return out + " cards=0 trump-given=1 trump=" +
           std::to_string(packet.u8(play_turn::kTrumpSuit.offset)) +
           " picture=" + std::to_string(packet.u8(play_turn::kTrumpPicture.offset));
  out += " to-attackers=" + std::to_string(packet.u8(play_turn::kToAttackers.offset)) +
         " n=" + std::to_string(packet.u8(play_turn::kCardCount.offset)) +
         " kind=" + std::to_string(packet.u8(play_turn::kKind.offset)) +
         " suit=" + std::to_string(packet.u8(play_turn::kSuit.offset)) +
         " trump=" + std::to_string(packet.u8(play_turn::kIsTrump.offset)) +
         " cards=" + cardSectionText(packet);
  // Only a failed throw has forced and returned sections to read.
  if (packet.u8(play_turn::kStatus.offset) != play_turn::kStatusFailedThrow) return out;
  const int forced = packet.u8(play_turn::kForcedCount.offset);
  const int attempted = packet.u8(play_turn::kCardCount.offset);
  out += " forced=[";
  for (int k = 0; k < forced; ++k) {
    const std::size_t at = play_turn::kForcedCards + 2 * static_cast<std::size_t>(k);
    out += (k == 0 ? "" : " ") + cardText(packet.u8(at), packet.u8(at + 1));
  }
  out += "] returned=[";
  const std::size_t base =
      play_turn::kForcedCards + play_turn::kReturnedGap + 2 * static_cast<std::size_t>(forced);
  // The number of returned cards is attempted minus forced. With 5 attempted and 2 forced, three
  // 4-byte records are read at base, base+4 and base+8, stopping before any record that would
  // reach the session tag.
  for (int k = 0; k < attempted - forced; ++k) {
    const std::size_t at = base + 4 * static_cast<std::size_t>(k);
    if (at + 4 > header::kSessionTag.offset) break;
    const int id = packet.u8(at);
    out += k == 0 ? "" : " ";
    // A record whose first byte is not a card id is shown as "?".
    out += rules::isCardId(id) ? rules::cardName(rules::cardFromId(id)) : "?";
  }
  return out + ']';
}

}  // namespace quorral::server::wire

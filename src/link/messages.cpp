/*
 * Turns packets into the received message structs and names their type numbers for diagnostics.
 * The generated decoder of each message reads its fixed fields from the field list, then calls
 * decodeSections, whose overloads read the parts whose length or form hangs on fields read before:
 * card codes, played cards, a failed throw's correction, and the settlement's kitty and player
 * blocks. Those readers check every count against what its field can hold and throw RunTimeError
 * through refuse rather than read past a field. The login packet can also be rewritten in place
 * into the reconnect request.
 */
#include "link/messages.h"

#include <cstdio>

#include "base/errors.h"

namespace quorral::wire {

// One case per entry of the received list, its name stringized; any number not in the list gives
// "unknown".
const char* receivedName(std::uint8_t type) {
  switch (type) {
#define QUORRAL_NAME_CASE(number, name) \
  case number: return #name;
    QUORRAL_RECEIVED_MESSAGES(QUORRAL_NAME_CASE)
#undef QUORRAL_NAME_CASE
    default: return "unknown";
  }
}

void ReportUnhandledMessage(Received type) {
  const auto number = static_cast<std::uint8_t>(type);
  std::fprintf(stderr, "quorral: unhandled message %d (%s)\n", number, receivedName(number));
}

namespace {

// Builds the text from the message name and the reason, such as "Deal carries 20 cards, more than
// 18", and throws it.
[[noreturn]] void refuse(const char* message, const std::string& why) {
  throw RunTimeError(std::string(message) + " " + why);
}

// Card codes at consecutive 4-byte slots; a count above what the record holds is a
// protocol error, never a read past the field.
std::vector<std::uint32_t> readCardCodes(const Packet& packet, const FieldSpec& field,
                                         std::uint8_t count, int maxCards, const char* message) {
  // Checked before any read, so a Deal claiming 20 cards is refused and none of its slots is read.
  if (count > maxCards)
    refuse(message,
           "carries " + std::to_string(count) + " cards, more than " + std::to_string(maxCards));
  std::vector<std::uint32_t> codes;
  // Slot i starts at the field offset plus 4i; for a Deal, whose field starts at 16, the third
  // code (i = 2) is read from 24 to 27.
  for (std::size_t i = 0; i < count; ++i) codes.push_back(packet.u32({field.offset + 4 * i, 4}));
  return codes;
}

// Reads within one field of a message: a read past its end is a protocol error.
class FieldReader {
 public:
  // Starts at the field's first byte and stops at its end; every read asks need first, so nothing
  // is read beyond the field.
  FieldReader(const Packet& packet, const FieldSpec& field, const char* message)
      : packet_(packet), at_(field.offset), end_(field.end()), message_(message) {}

  std::uint8_t byte() {
    need(1);
    return packet_[at_++];
  }
  CardFace card() {
    // Rank byte first, then the suit byte.
    need(2);
    const CardFace face{packet_[at_], packet_[at_ + 1]};
    at_ += 2;
    return face;
  }
  std::uint32_t bigEndian32() {
    need(4);
    std::uint32_t value = 0;
    // The first byte is the most significant: 00 00 01 02 gives 258.
    for (int i = 0; i < 4; ++i) value = (value << 8) | packet_[at_++];
    return value;
  }
  void skip(std::size_t bytes) {
    need(bytes);
    at_ += bytes;
  }

 private:
  void need(std::size_t bytes) const {
    // Takes the reason "holds more cards than its field" for each read kind alike, including byte
    // and skip.
    if (at_ + bytes > end_) refuse(message_, "holds more cards than its field");
  }

  const Packet& packet_;
  std::size_t at_;
  std::size_t end_;
  const char* message_;
};

// The played cards: n (rank, suit) pairs, or units — 1: one card, 2: two, 4: a run of m
// pairs — each closed by a byte the client does not read, until n cards are read.
std::vector<CardFace> readPlayedCards(const Packet& packet, const PlayTurn& turn) {
  // Index 8 of PlayTurn's layout is the cards field, 22 to 143: 61 two-byte cards fit, and a 62nd
  // would need bytes 144 and 145 and be refused.
  FieldReader in(packet, PlayTurn::kLayout[8], "PlayTurn");
  std::vector<CardFace> cards;
  // A mixed suit (9), or any layout other than units, is read as cardCount plain pairs.
  if (turn.layout != PlayTurn::kUnits || turn.suit == 9) {
    for (int k = 0; k < turn.cardCount; ++k) cards.push_back(in.card());
    return cards;
  }
  // Stops once at least cardCount cards are read. A unit of kind 4 with m = 0 adds no card, yet it
  // still uses bytes, so the field's end stops a packet that never reaches the count.
  while (cards.size() < turn.cardCount) {
    const std::uint8_t unit = in.byte();
    int unitCards = 0;
    switch (unit) {
      case 1: unitCards = 1; break;
      case 2: unitCards = 2; break;
      // A run of m pairs: m = 3 reads six faces. For a six-card play sent as a run of two pairs
      // and then one pair, the bytes are 4, 2, four faces and a closing byte, then 2, two faces
      // and a closing byte.
      case 4: unitCards = 2 * in.byte(); break;
      default: refuse("PlayTurn", "carries a unit of unknown type " + std::to_string(unit));
    }
    for (int k = 0; k < unitCards; ++k) cards.push_back(in.card());
    in.skip(1);
  }
  return cards;
}

}  // namespace

// ---- the parts whose layout depends on other fields

void decodeSections(Deal& deal, const Packet& packet) {
  // Index 6 is the cards field; cardCount was already decoded from the fixed fields, because this
  // runs last.
  deal.cards = readCardCodes(packet, Deal::kLayout[6], deal.cardCount, Deal::kMaxCards, "Deal");
}

void decodeSections(Kitty& kitty, const Packet& packet) {
  kitty.cards =
      readCardCodes(packet, Kitty::kLayout[2], kitty.cardCount, Kitty::kMaxCards, "Kitty");
}

void decodeSections(PlayTurn& turn, const Packet& packet) {
  turn.cards = readPlayedCards(packet, turn);
  // Only a failed throw (status 2) carries a correction; for any other status the bytes from 144
  // are not read.
  if (turn.status != PlayTurn::kFailedThrow) return;
  // The cards sent back number cardCount minus forcedCount, so a forced count above the throw is
  // refused.
  if (turn.forcedCount > turn.cardCount)
    refuse("PlayTurn", "forces " + std::to_string(turn.forcedCount) + " cards of a throw of " +
                           std::to_string(turn.cardCount));
  // Index 13 is the correction, 148 to 252. A throw of 5 with 2 forced holds two faces, one byte
  // skipped, then three 32-bit card values.
  FieldReader in(packet, PlayTurn::kLayout[13], "PlayTurn");
  for (int k = 0; k < turn.forcedCount; ++k) turn.correction.forced.push_back(in.card());
  in.skip(1);
  for (int k = turn.forcedCount; k < turn.cardCount; ++k)
    turn.correction.returned.push_back(in.bigEndian32());
}

void decodeSections(HandResult& result, const Packet& packet) {
  // The kitty field is 16 bytes of two-byte faces, room for exactly kMaxKittyCards (8).
  if (result.kittyCount > HandResult::kMaxKittyCards)
    refuse("HandResult", "shows " + std::to_string(result.kittyCount) + " kitty cards, more than " +
                             std::to_string(HandResult::kMaxKittyCards));
  FieldReader kitty(packet, HandResult::kLayout[4], "HandResult");
  for (int i = 0; i < result.kittyCount; ++i) result.kitty.push_back(kitty.card());
  const std::size_t first = HandResult::kLayout[5].offset;
  // Block m starts at 36 + 30m, so the fourth block lies at 126 to 155; each block's offsets are
  // relative to its own start.
  for (std::size_t m = 0; m < result.players.size(); ++m)
    result.players[m] = ResultBlock::decode(packet, first + m * ResultBlock::kSize);
}

// Taken by every message without an overload above, since a non-template exact match wins; such
// messages have nothing past their fixed fields.
template <class Message>
void decodeSections(Message&, const Packet&) {}

// ---- the decoders, from the field lists

#define QUORRAL_DEFINE_DECODE(number, Name)                                   \
  Name Name::decode(const Packet& packet) {                                   \
    Name message;                                                             \
    constexpr std::size_t base = 0;                                           \
    QUORRAL_FIELDS_##Name(QUORRAL_WIRE_READ) decodeSections(message, packet); \
    return message;                                                           \
  }
// Defines one decode per received type. Base 0 makes the offsets absolute; each field is read by
// its kind, then decodeSections runs.
QUORRAL_RECEIVED_MESSAGES(QUORRAL_DEFINE_DECODE)
#undef QUORRAL_DEFINE_DECODE

ResultBlock ResultBlock::decode(const Packet& packet, std::size_t base) {
  ResultBlock message;
  // Reads the block's fields at base plus their offsets.
  QUORRAL_FIELDS_ResultBlock(QUORRAL_WIRE_READ) return message;
}

void turnLoginIntoReconnect(Packet& login, std::uint16_t sessionTag) {
  // Only the type byte and the tag are changed; the rest of the login stays. The verification
  // field covers the tag bytes, so the tag replaces those two of its bytes.
  login.setType(static_cast<std::uint8_t>(Sent::Reconnect));
  login.setU16(kSessionTag, sessionTag);
}

}  // namespace quorral::wire

/*
 * Turns replay hands into the file's bytes and back. The file is a header of magic, version and
 * hand count, then each hand as a length-prefixed block, with every number little-endian. Writer
 * appends fields and WriteHand lays out one hand; Reader walks the bytes and ReadHand takes the
 * same fields in the same order, checking each against the header's limits, so the two must change
 * together. A Reader that has failed keeps its first reason and gives 0 and empty parts from then
 * on, so parsing can run on and still report only the first fault. UsersHandAtTrick rebuilds the
 * user's hand at a trick from a decoded hand.
 */
#include "table/replay_record.h"

#include <algorithm>

namespace quorral {
namespace {

constexpr std::string_view kMagic = "QRPL";
constexpr std::uint16_t kVersion = 1;
// A hand's block: the largest hand the limits allow fits well below this.
constexpr std::uint32_t kMaxHandBytes = 64 * 1024;

// A real suit is exactly one of the bits 1, 2, 4 and 8; 0, or a mix such as 3, is refused.
bool IsSuitBit(int suit) {
  return suit == 1 || suit == 2 || suit == 4 || suit == 8;
}

class Writer {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  // Low byte first: 0x1234 becomes the bytes 0x34 then 0x12.
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
  }
  // Written as the two's-complement bits, low half first; Reader::i64 casts them back, so -5 comes
  // back as -5.
  void i64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    u32(static_cast<std::uint32_t>(bits));
    u32(static_cast<std::uint32_t>(bits >> 32));
  }
  void cards(const std::vector<CardFace>& cards) {
    // One count byte, then rank and suit per card; the reader refuses counts above its limits.
    u8(static_cast<std::uint8_t>(cards.size()));
    for (const CardFace& card : cards) {
      u8(card.rank);
      u8(card.suit);
    }
  }
  void name(const Text& name) {
    std::string utf8 = toUtf8(name);
    // Cut at a character's start, so that the kept bytes stay UTF-8.
    std::size_t length = std::min<std::size_t>(utf8.size(), kMaxReplayNameBytes);
    // Steps back over continuation bytes (10xxxxxx). Example with the limit 64: 63 ASCII bytes,
    // then a three-byte character at bytes 63..65. Byte 64 is a continuation byte and byte 63 is
    // the lead, so 63 bytes are kept and the split character is dropped whole.
    while (length > 0 && length < utf8.size() &&
           (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80)
      --length;
    u8(static_cast<std::uint8_t>(length));
    bytes_.append(utf8, 0, length);
  }
  void raw(std::string_view bytes) { bytes_.append(bytes); }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

// Reads what the writer wrote; the first fault is kept and every later read gives 0.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool failed() const { return !why_.empty(); }
  const std::string& why() const { return why_; }
  // at_ never passes the size, because take moves it only when that many bytes remain.
  std::size_t left() const { return bytes_.size() - at_; }
  void fail(std::string why) {
    if (why_.empty()) why_ = std::move(why);
  }
  // After a failure, or when too few bytes remain, nothing is consumed and an empty view comes
  // back.
  std::string_view take(std::size_t count) {
    if (failed()) return {};
    if (left() < count) {
      fail("the file ends early");
      return {};
    }
    const std::string_view part = bytes_.substr(at_, count);
    at_ += count;
    return part;
  }
  std::uint8_t u8() {
    const std::string_view part = take(1);
    return part.empty() ? 0 : static_cast<std::uint8_t>(part[0]);
  }
  std::uint16_t u16() {
    const std::uint16_t low = u8();
    // The low byte is taken into its own variable first, so the reads happen in file order
    // whatever order the expression is evaluated in; u32 and i64 do the same.
    return static_cast<std::uint16_t>(low | (u8() << 8));
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
  }
  std::int64_t i64() {
    const std::uint64_t low = u32();
    return static_cast<std::int64_t>(low | (static_cast<std::uint64_t>(u32()) << 32));
  }
  // A count, refused above the limit.
  int count(int limit, const char* what) {
    const int value = u8();
    // A refused count returns 0, so the caller's loop reads nothing more.
    if (value > limit) fail(std::string("too many ") + what);
    return failed() ? 0 : value;
  }
  std::vector<CardFace> cards(int limit, const char* what) {
    const int n = count(limit, what);
    std::vector<CardFace> cards;
    for (int k = 0; k < n && !failed(); ++k) {
      CardFace card;
      card.rank = u8();
      card.suit = u8();
      // The card is kept even when refused; the failure makes the whole decode return nothing.
      if (!failed() && !IsReplayCard(card)) fail(std::string("a card that is no card in ") + what);
      cards.push_back(card);
    }
    return cards;
  }
  Text name() {
    const int length = count(kMaxReplayNameBytes, "bytes in a name");
    const std::string utf8(take(static_cast<std::size_t>(length)));
    const Text text = fromUtf8(utf8);
    // Bytes whose conversion to text does not give back the same bytes are refused as not UTF-8.
    if (!failed() && toUtf8(text) != utf8) fail("a name that is not UTF-8");
    // Any UTF-16 unit below 0x20 is refused; the byte count limit has already capped the name's
    // length.
    for (const char16_t unit : text)
      if (unit < 0x20) fail("a control character in a name");
    return text;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  std::string why_;
};

void WriteHand(Writer& out, const ReplayHand& hand) {
  out.u32(hand.sequence);
  out.u8(hand.trumpRank);
  out.u8(hand.trumpSuit);
  out.u8(hand.dealer);
  for (const Text& name : hand.names) out.name(name);
  out.cards(hand.dealt);
  out.u8(static_cast<std::uint8_t>(hand.events.size()));
  for (const ReplayEvent& event : hand.events) {
    out.u8(static_cast<std::uint8_t>(event.kind));
    out.u8(event.position);
  }
  out.cards(hand.kitty);
  out.cards(hand.playHand);
  out.u8(static_cast<std::uint8_t>(hand.tricks.size()));
  for (const ReplayTrick& trick : hand.tricks) {
    out.u16(trick.pointsAfter);
    out.u8(static_cast<std::uint8_t>(trick.plays.size()));
    for (const ReplayPlay& play : trick.plays) {
      out.u8(play.position);
      // Flag bits: 1 for failedThrow, 2 for trickPoints; ReadHand refuses any value above 3.
      out.u8(static_cast<std::uint8_t>((play.failedThrow ? 1 : 0) | (play.trickPoints ? 2 : 0)));
      out.cards(play.cards);
      out.cards(play.attempted);
    }
  }
  out.u16(hand.totalPoints);
  // Always four positions, each an outcome byte and an eight-byte coin line.
  for (int p = 0; p < 4; ++p) {
    out.u8(hand.outcome[static_cast<std::size_t>(p)]);
    out.i64(hand.coins[static_cast<std::size_t>(p)]);
  }
}

// The limit is 4 for the dealer, where 4 means none yet, and 3 where the value must be a seat.
std::uint8_t Position(Reader& in, int limit) {
  const std::uint8_t value = in.u8();
  if (value > limit) in.fail("a position that is no seat");
  return value;
}

ReplayHand ReadHand(Reader& in) {
  ReplayHand hand;
  hand.sequence = in.u32();
  hand.trumpRank = in.u8();
  if (hand.trumpRank < 2 || hand.trumpRank > 14) in.fail("a rank played outside 2..14");
  hand.trumpSuit = in.u8();
  if (hand.trumpSuit != 0 && !IsSuitBit(hand.trumpSuit)) in.fail("a trump suit that is no suit");
  hand.dealer = Position(in, 4);
  for (Text& name : hand.names) name = in.name();
  hand.dealt = in.cards(kMaxReplayCards, "the deal");
  const int events = in.count(kMaxReplayEvents, "calls");
  for (int k = 0; k < events && !in.failed(); ++k) {
    const std::uint8_t kind = in.u8();
    // Only the four kinds of ReplayEventKind are accepted: 1, 2, 4 and 5.
    if (kind != 1 && kind != 2 && kind != 4 && kind != 5) in.fail("a call of no known kind");
    hand.events.push_back({static_cast<ReplayEventKind>(kind), Position(in, 3)});
  }
  hand.kitty = in.cards(kMaxReplayKitty, "the kitty");
  hand.playHand = in.cards(kMaxReplayCards, "the hand");
  const int tricks = in.count(kMaxReplayTricks, "tricks");
  for (int t = 0; t < tricks && !in.failed(); ++t) {
    ReplayTrick trick;
    trick.pointsAfter = in.u16();
    if (trick.pointsAfter > kMaxReplayPoints) in.fail("points above any hand's");
    const int plays = in.count(kMaxReplayPlaysPerTrick, "plays in a trick");
    // A refused play count also reads as 0 here, but fail keeps the first reason.
    if (plays == 0) in.fail("a trick without plays");
    for (int k = 0; k < plays && !in.failed(); ++k) {
      ReplayPlay play;
      play.position = Position(in, 3);
      const std::uint8_t flags = in.u8();
      if (flags > 3) in.fail("a play with unknown marks");
      play.failedThrow = (flags & 1) != 0;
      play.trickPoints = (flags & 2) != 0;
      play.cards = in.cards(kMaxReplayCards, "a play");
      play.attempted = in.cards(kMaxReplayCards, "a failed throw");
      if (play.cards.empty()) in.fail("a play without cards");
      // attempted may hold cards only for a failed throw.
      if (!play.failedThrow && !play.attempted.empty()) in.fail("a throw that did not fail");
      trick.plays.push_back(std::move(play));
    }
    hand.tricks.push_back(std::move(trick));
  }
  hand.totalPoints = in.u16();
  if (hand.totalPoints > kMaxReplayPoints) in.fail("points above any hand's");
  for (int p = 0; p < 4; ++p) {
    hand.outcome[static_cast<std::size_t>(p)] = in.u8();
    hand.coins[static_cast<std::size_t>(p)] = in.i64();
  }
  return hand;
}

// Cards match by rank and suit alone.
bool SameCard(const CardFace& a, const CardFace& b) {
  return a.rank == b.rank && a.suit == b.suit;
}

}  // namespace

bool IsReplayCard(const CardFace& card) {
  if (card.rank >= 2 && card.rank <= 14) return IsSuitBit(card.suit);
  // The jokers carry no suit of their own: the first suit bit or none.
  return (card.rank == 15 || card.rank == 16) && (card.suit == 0 || card.suit == 1);
}

std::string EncodeReplays(const std::vector<ReplayHand>& hands) {
  Writer out;
  out.raw(kMagic);
  out.u16(kVersion);
  // The count goes out as 16 bits; DecodeReplays refuses any count above kMaxReplayHands.
  out.u16(static_cast<std::uint16_t>(hands.size()));
  for (const ReplayHand& hand : hands) {
    // Each hand goes into its own buffer first, so its byte length can be written ahead of it.
    Writer block;
    WriteHand(block, hand);
    out.u32(static_cast<std::uint32_t>(block.bytes().size()));
    out.raw(block.bytes());
  }
  return std::move(out.bytes());
}

std::optional<std::vector<ReplayHand>> DecodeReplays(std::string_view bytes, std::string* why) {
  Reader in(bytes);
  if (in.take(kMagic.size()) != kMagic) in.fail("not a replay file (no QRPL at its start)");
  const std::uint16_t version = in.u16();
  if (!in.failed() && version != kVersion)
    in.fail("replay format " + std::to_string(version) + ", not 1");
  const std::uint16_t count = in.u16();
  if (count > kMaxReplayHands) in.fail("more than 100 hands");
  std::vector<ReplayHand> hands;
  for (int h = 0; h < count && !in.failed(); ++h) {
    const std::uint32_t length = in.u32();
    if (length > kMaxHandBytes) in.fail("a hand larger than any hand");
    // Each hand is parsed by its own Reader over exactly its length. A hand that reads too little
    // or too much is caught within its block instead of shifting every hand after it.
    Reader block(in.take(length));
    // A refused length or a short file makes take give nothing, and the loop stops with that
    // reason.
    if (in.failed()) break;
    hands.push_back(ReadHand(block));
    if (!block.failed() && block.left() != 0) block.fail("bytes after a hand");
    // The block's reason is carried up with the hand's 1-based number, for example "hand 3: bytes
    // after a hand".
    if (block.failed()) in.fail("hand " + std::to_string(h + 1) + ": " + block.why());
  }
  // Bytes left after the counted hands make the whole file refused.
  if (!in.failed() && in.left() != 0) in.fail("bytes after the last hand");
  if (in.failed()) {
    if (why) *why = in.why();
    return std::nullopt;
  }
  return hands;
}

std::vector<CardFace> UsersHandAtTrick(const ReplayHand& hand, int trick) {
  std::vector<CardFace> held = hand.playHand;
  // Clamped to the hand's trick count. Trick 0 gives playHand unchanged, and a trick past the end
  // gives the hand after the last trick.
  const int before = std::min<int>(trick, static_cast<int>(hand.tricks.size()));
  for (int t = 0; t < before; ++t)
    for (const ReplayPlay& play : hand.tricks[static_cast<std::size_t>(t)].plays) {
      // Only the user's plays, at screen position 0, are taken off.
      if (play.position != 0) continue;
      for (const CardFace& card : play.cards) {
        // One matching card is removed per card played, so of two equal cards only one goes for
        // each one played; a played card not found in the hand is passed over.
        const auto it = std::find_if(held.begin(), held.end(),
                                     [&](const CardFace& h) { return SameCard(h, card); });
        if (it != held.end()) held.erase(it);
      }
    }
  return held;
}

}  // namespace quorral

#pragma once
// Every message the client receives or sends, each from one field list,
// QUORRAL_FIELDS_<struct>, of X(member, kind, offset, width). From the list come the
// struct's members, the decoder (received messages) or encoder (sent ones), and the
// compile-time check that every field fits its kind and lies inside the packet, clear of
// the type byte, the session tag and the other fields. The kinds: field_kinds.h. The type lists
// below are the single source of the type numbers: the dispatcher's switch is generated from them,
// so a duplicate number does not compile.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "link/field_kinds.h"
#include "link/packet.h"

namespace quorral::wire {

// Received from the server: X(type number, name).
#define QUORRAL_RECEIVED_MESSAGES(X) \
  X(1, Deal)                         \
  X(2, TrumpCall)                    \
  X(3, Kitty)                        \
  X(4, CounterTurn)                  \
  X(6, PlayTurn)                     \
  X(9, HandResult)                   \
  X(16, PlayerQuit)                  \
  X(18, LoginReply)                  \
  X(19, ChatLine)                    \
  X(20, PlayerInfo)                  \
  X(21, PlayerLeft)                  \
  X(22, TableClosed)                 \
  X(23, PlayerReady)                 \
  X(29, ReconnectReply)

// Sent by the client: X(type number, name).
#define QUORRAL_SENT_MESSAGES(X) \
  X(2, TrumpCall)                \
  X(4, BuryKitty)                \
  X(7, PlayCards)                \
  X(16, ReadyLeave)              \
  X(18, Login)                   \
  X(19, ChatLine)                \
  X(24, KeepAlive)               \
  X(28, Reconnect)

enum class Received : std::uint8_t {
#define QUORRAL_ENUM_ENTRY(number, name) name = number,
  QUORRAL_RECEIVED_MESSAGES(QUORRAL_ENUM_ENTRY)
};
enum class Sent : std::uint8_t {
  QUORRAL_SENT_MESSAGES(QUORRAL_ENUM_ENTRY)
#undef QUORRAL_ENUM_ENTRY
};

// Name of a received type for messages and test output; "unknown" otherwise.
const char* receivedName(std::uint8_t type);

// ---- the generator

// Where a field lies, and whether its kind fits its width.
struct FieldSpec {
  std::size_t offset;
  std::size_t width;
  bool kindFits;
  constexpr std::size_t end() const { return offset + width; }
};

inline constexpr FieldSpec kTypeByte{3, 1, true};
inline constexpr FieldSpec kTagBytes{260, 2, true};

// Every field fits its kind and lies inside the span it belongs to (the packet, or a
// block of it), without overlapping another; fields of a whole message also keep clear
// of the type byte and, unless the message may cover it, of the session tag.
template <std::size_t N>
constexpr bool laidOutSoundly(const std::array<FieldSpec, N>& fields, std::size_t span,
                              bool wholeMessage, bool mayCoverTag = false) {
  for (std::size_t i = 0; i < N; ++i) {
    const FieldSpec& a = fields[i];
    if (!a.kindFits || a.width == 0 || a.end() > span) return false;
    if (wholeMessage && a.offset <= kTypeByte.offset && kTypeByte.offset < a.end()) return false;
    if (wholeMessage && !mayCoverTag && a.offset < kTagBytes.end() && kTagBytes.offset < a.end())
      return false;
    for (std::size_t j = i + 1; j < N; ++j)
      if (a.offset < fields[j].end() && fields[j].offset < a.end()) return false;
  }
  return true;
}

#define QUORRAL_WIRE_MEMBER(name, Kind, offset, width) Kind::Value name{};
#define QUORRAL_WIRE_SPEC(name, Kind, offset, width) FieldSpec{offset, width, Kind::fits(width)},
#define QUORRAL_WIRE_READ(name, Kind, offset, width) \
  message.name = Kind::read(packet, Field{base + (offset), width});
#define QUORRAL_WIRE_WRITE(name, Kind, offset, width) \
  Kind::write(packet, Field{offset, width}, name);

// A received message: members, kType, kLayout and decode. A message with fields whose
// layout depends on others also defines decodeSections (in messages.cpp), which the
// decoder calls last and which refuses what the packet cannot hold.
#define QUORRAL_RECEIVED_STRUCT(Name, ...)                                             \
  struct Name {                                                                        \
    static constexpr auto kType = Received::Name;                                      \
    QUORRAL_FIELDS_##Name(QUORRAL_WIRE_MEMBER) __VA_ARGS__                             \
        static constexpr std::array kLayout{QUORRAL_FIELDS_##Name(QUORRAL_WIRE_SPEC)}; \
    static Name decode(const Packet& packet);                                          \
  };                                                                                   \
  static_assert(laidOutSoundly(Name::kLayout, kPacketSize, /*wholeMessage=*/true));

// A sent message: members, kType, kLayout and encode (the type byte and the fields;
// every other byte 0).
#define QUORRAL_SENT_STRUCT(Name, TypeName, mayCoverTag, ...)                          \
  struct Name {                                                                        \
    static constexpr auto kType = Sent::TypeName;                                      \
    QUORRAL_FIELDS_##Name(QUORRAL_WIRE_MEMBER) __VA_ARGS__                             \
        static constexpr std::array kLayout{QUORRAL_FIELDS_##Name(QUORRAL_WIRE_SPEC)}; \
    Packet encode() const {                                                            \
      Packet packet;                                                                   \
      packet.setType(static_cast<std::uint8_t>(kType));                                \
      QUORRAL_FIELDS_##Name(QUORRAL_WIRE_WRITE) return packet;                         \
    }                                                                                  \
  };                                                                                   \
  static_assert(laidOutSoundly(Name::kLayout, kPacketSize, true, mayCoverTag));

// A block repeated inside a message, its offsets counted from the block's start.
#define QUORRAL_BLOCK_STRUCT(Name, blockSize)                                       \
  struct Name {                                                                     \
    static constexpr std::size_t kSize = blockSize;                                 \
    QUORRAL_FIELDS_##Name(QUORRAL_WIRE_MEMBER) static constexpr std::array kLayout{ \
        QUORRAL_FIELDS_##Name(QUORRAL_WIRE_SPEC)};                                  \
    static Name decode(const Packet& packet, std::size_t base);                     \
  };                                                                                \
  static_assert(laidOutSoundly(Name::kLayout, blockSize, /*wholeMessage=*/false));

// A card as the plays, the failed throws and the settlement's kitty give it.
struct CardFace {
  std::uint8_t rank = 0;
  std::uint8_t suit = 0;  // suit bit; 0 for a joker
  friend bool operator==(const CardFace&, const CardFace&) = default;
};

// What a failed throw became: the cards played instead, and the cards that go back to
// the thrower's hand as card values (sent most significant byte first).
struct ThrowCorrection {
  std::vector<CardFace> forced;
  std::vector<std::uint32_t> returned;
};

// ---- received

#define QUORRAL_FIELDS_Deal(X)                                                                   \
  X(receiver, field::Byte, 6, 1)  /* seat mask of the user */                                    \
  X(cardCount, field::Byte, 8, 1) /* 12 for a full deal */                                       \
  X(ownLevel, field::Byte, 10, 1)                                                                \
  X(otherLevel, field::Byte, 11, 1)                                                              \
  X(rankPlayed, field::Byte, 12, 1)                                                              \
  X(dealer, field::Seat, 13, 1)                                /* 0: none known yet */           \
  X(cards, field::Section<std::vector<std::uint32_t>>, 16, 72) /* cardCount codes, little-endian \
                                                                */
QUORRAL_RECEIVED_STRUCT(Deal, static constexpr int kMaxCards = 18;)

#define QUORRAL_FIELDS_TrumpCall(X)                                                             \
  X(player, field::Seat, 6, 1) /* who called or countered, or the kitty-trump's */              \
  X(subKind, field::Byte, 8, 1)                                                                 \
  X(cardBackForCaller, field::Byte, 10, 1) /* 3: the called card stays a back for the caller */ \
  X(dealer, field::Seat, 13, 1)                                                                 \
  X(shownBy, field::Seat, 14, 1)                                                                \
  X(counters, field::Byte, 15, 1)
QUORRAL_RECEIVED_STRUCT(TrumpCall, enum SubKind
                        : std::uint8_t{Call = 1, Counter = 2, RoundOver = 3, KittyTrump = 4};)

#define QUORRAL_FIELDS_Kitty(X)   \
  X(taker, field::Seat, 6, 1)     \
  X(cardCount, field::Byte, 8, 1) \
  X(cards, field::Section<std::vector<std::uint32_t>>, 16, 24) /* only in the taker's copy */
QUORRAL_RECEIVED_STRUCT(Kitty, static constexpr int kMaxCards = 6;)

#define QUORRAL_FIELDS_CounterTurn(X) X(burier, field::Seat, 6, 1)
QUORRAL_RECEIVED_STRUCT(CounterTurn)

#define QUORRAL_FIELDS_PlayTurn(X)                                                              \
  X(player, field::Seat, 6, 1)                                                                  \
  X(next, field::Seat, 8, 1)                                                                    \
  X(trickPoints, field::Byte, 10, 1) /* not 0: the trick's points count */                      \
  X(status, field::Byte, 15, 1)      /* 1 a new trick next, 2 a failed throw, 10+ no buttons */ \
  X(cardCount, field::Byte, 17, 1)   /* 0: a turn notice only */                                \
  X(layout, field::Byte, 18, 1)      /* 3: units, else pairs */                                 \
  X(suit, field::Byte, 19, 1)        /* 9: mixed */                                             \
  X(isTrump, field::Byte, 20, 1)                                                                \
  X(cards, field::Section<std::vector<CardFace>>, 22, 122)                                      \
  X(forcedCount, field::Byte, 144, 1) /* a failed throw: the cards played instead */            \
  X(forcedKind, field::Byte, 145, 1)                                                            \
  X(forcedSuit, field::Byte, 146, 1)                                                            \
  X(forcedIsTrump, field::Byte, 147, 1)                                                         \
  X(correction, field::Section<ThrowCorrection>, 148, 105)                                      \
  X(hasFinalTrump, field::Byte, 253, 1)                                                         \
  X(shownTrumpSuit, field::Byte, 254, 1)                                                        \
  X(trumpSuit, field::Byte, 255, 1) /* above 8: no trump suit */
QUORRAL_RECEIVED_STRUCT(PlayTurn, static constexpr std::uint8_t kUnits = 3;
                        static constexpr std::uint8_t kFailedThrow = 2;)

#define QUORRAL_FIELDS_ResultBlock(X)                                   \
  X(tablePoints, field::Byte, 0, 1)                                     \
  X(kittyPoints, field::Byte, 1, 1)                                     \
  X(kittyMultiplier, field::Byte, 2, 1)                                 \
  X(totalPoints, field::BigEndian<std::uint16_t>, 3, 2)                 \
  X(counters, field::Byte, 5, 1)                                        \
  X(role, field::Byte, 6, 1) /* 1, 2 or 4: the dealer lines */          \
  X(failedThrows, field::Byte, 7, 1)                                    \
  X(totalCoins, field::U64, 8, 8)  /* shown without sign */             \
  X(outcome, field::Byte, 16, 1)   /* 1 won, 0 lost, else neither */    \
  X(gain, field::Byte, 17, 1)      /* 1: gains; also the level index */ \
  X(finalCoins, field::U64, 18, 8) /* after tax */                      \
  X(seat, field::Byte, 27, 1)                                           \
  X(sweep, field::Byte, 28, 1) /* 2 大光, 1 小光 */
QUORRAL_BLOCK_STRUCT(ResultBlock, 30)
// One block per player, in no particular order: each names its seat.
using ResultBlocks = std::array<ResultBlock, 4>;

#define QUORRAL_FIELDS_HandResult(X)                             \
  X(stake, field::BigEndian<std::uint32_t>, 8, 4)                \
  X(noTax, field::Byte, 13, 1)    /* 0: a 3% tax was taken */    \
  X(coinUnit, field::Byte, 15, 1) /* 1: coins, else gold bars */ \
  X(kittyCount, field::Byte, 16, 1)                              \
  X(kitty, field::Section<std::vector<CardFace>>, 20, 16)        \
  X(players, field::Section<ResultBlocks>, 36, 4 * ResultBlock::kSize)
QUORRAL_RECEIVED_STRUCT(HandResult, static constexpr int kMaxKittyCards = 8;)

#define QUORRAL_FIELDS_PlayerQuit(X)                          \
  X(present, field::Seat, 6, 1) /* the seats still present */ \
  X(kind, field::Byte, 15, 1)
QUORRAL_RECEIVED_STRUCT(PlayerQuit)

#define QUORRAL_FIELDS_LoginReply(X)  \
  X(autoThreshold, field::Byte, 9, 1) \
  X(result, field::Byte, 15, 1)       \
  X(adAddress, field::Ascii, 16, 100)
QUORRAL_RECEIVED_STRUCT(LoginReply, enum Result : std::uint8_t{Accepted = 1, GameNotStarted = 2};)

#define QUORRAL_FIELDS_ChatLine(X)                 \
  X(quickPhrase, field::Byte, 5, 1)                \
  X(sender, field::Seat, 6, 1) /* 0: the server */ \
  X(speak, field::Byte, 9, 1)                      \
  X(addressed, field::Byte, 11, 1)                 \
  X(phraseGroup, field::Byte, 13, 1)               \
  X(phraseNumber, field::Byte, 15, 1)              \
  X(text, field::GbkText, 16, 200)
QUORRAL_RECEIVED_STRUCT(ChatLine)

#define QUORRAL_FIELDS_PlayerInfo(X)     \
  X(receiver, field::Seat, 6, 1)         \
  X(displayName, field::GbkText, 16, 32) \
  X(faceCode, field::GbkText, 48, 16)    \
  X(sex, field::Byte, 64, 1)             \
  X(location, field::GbkText, 72, 8)     \
  X(score, field::Count64, 80, 8)        \
  X(credit, field::Count64, 88, 8)       \
  X(coins, field::Count64, 96, 8)        \
  X(levelTitle, field::GbkText, 112, 16) \
  X(logins, field::U32, 152, 4)          \
  X(disconnections, field::U32, 156, 4)  \
  X(wins, field::U32, 160, 4)            \
  X(losses, field::U32, 164, 4)          \
  X(account, field::GbkText, 168, 16)    \
  X(title, field::GbkText, 184, 24)      \
  X(ready, field::Byte, 208, 1)          \
  X(voiceSet, field::GbkText, 210, 8)    \
  X(voice, field::GbkText, 218, 8)       \
  X(described, field::Seat, 226, 1)
QUORRAL_RECEIVED_STRUCT(PlayerInfo)

#define QUORRAL_FIELDS_PlayerLeft(X) X(account, field::GbkText, 16, 16)
QUORRAL_RECEIVED_STRUCT(PlayerLeft)

#define QUORRAL_FIELDS_TableClosed(X) X(text, field::GbkText, 16, 200)
QUORRAL_RECEIVED_STRUCT(TableClosed)

#define QUORRAL_FIELDS_PlayerReady(X) \
  X(ready, field::Byte, 15, 1)        \
  X(account, field::GbkText, 16, 16)
QUORRAL_RECEIVED_STRUCT(PlayerReady)

#define QUORRAL_FIELDS_ReconnectReply(X) X(result, field::Byte, 15, 1)
QUORRAL_RECEIVED_STRUCT(ReconnectReply)

// A message whose handling is not built yet is never dropped silently: this writes
// "quorral: unhandled message N (Name)" to stderr.
void ReportUnhandledMessage(Received type);
template <class Message>
void ReportUnhandledMessage(const Message&) {
  ReportUnhandledMessage(Message::kType);
}

// ---- sent

#define QUORRAL_FIELDS_TrumpCallOut(X)                                               \
  X(seatMask, field::Byte, 6, 1)                                                     \
  X(subKind, field::Byte, 8, 1)     /* 1 call, 2 counter, 3 deal finished, 0 pass */ \
  X(rank, field::Byte, 9, 1)        /* 16 when calling with the jokers */            \
  X(pairOrZero, field::Byte, 10, 1) /* 1, or 2 for a pair; 0 for a pass */           \
  X(lastCaller, field::Byte, 11, 1) /* a pass names the last caller here */          \
  X(suit, field::Byte, 12, 1)       /* 8, 4, 2, 1, or 10 with the jokers */          \
  X(dealer, field::Byte, 13, 1)                                                      \
  X(shownBy, field::Byte, 14, 1)
QUORRAL_SENT_STRUCT(TrumpCallOut, TrumpCall, false)

#define QUORRAL_FIELDS_BuryKittyOut(X) \
  X(seatMask, field::Byte, 6, 1)       \
  X(points, field::Byte, 12, 1)        \
  X(cardIds, field::Bytes<6>, 16, 6)
QUORRAL_SENT_STRUCT(BuryKittyOut, BuryKitty, false)

#define QUORRAL_FIELDS_PlayCardsOut(X) \
  X(seatMask, field::Byte, 6, 1)       \
  X(kind, field::Byte, 15, 1)          \
  X(cardCount, field::Byte, 17, 1)     \
  X(body, field::ByteList, 18, 242) /* kind, suit, trump flag and ids, as the play builds them */
QUORRAL_SENT_STRUCT(PlayCardsOut, PlayCards, false, enum Kind : std::uint8_t{Follow = 1, Lead = 2};)

#define QUORRAL_FIELDS_ReadyLeaveOut(X) \
  X(seatMask, field::Byte, 6, 1)        \
  X(ready, field::Flag, 15, 1) /* false: leaving the table */
QUORRAL_SENT_STRUCT(ReadyLeaveOut, ReadyLeave, false)

#define QUORRAL_FIELDS_ChatLineOut(X)                                                             \
  X(seatMask, field::Byte, 6, 1)                                                                  \
  X(quickPhrase, field::Flag, 5, 1)                                                               \
  X(addressed, field::Byte, 11, 1)          /* 0: everyone */                                     \
  X(text, field::WrittenElsewhere, 16, 200) /* 100 characters of two bytes, from the pending line \
                                             */
QUORRAL_SENT_STRUCT(ChatLineOut, ChatLine, false)

#define QUORRAL_FIELDS_KeepAliveOut(X) X(seatMask, field::Byte, 6, 1)
QUORRAL_SENT_STRUCT(KeepAliveOut, KeepAlive, false)

// One byte per character of the user name and the verification string. The lobby never
// sends names longer than the 16-byte field; a longer one is cut rather than spilling
// into the verification string, which reaches the end of the packet (and so covers the
// tag bytes, which the reconnect request then sets).
#define QUORRAL_FIELDS_LoginOut(X)        \
  X(userName, field::CutByteList, 16, 16) \
  X(verification, field::CutByteList, 32, 240)
QUORRAL_SENT_STRUCT(LoginOut, Login, /*mayCoverTag=*/true)

// The login request; the caller has already checked that every character fits a byte.
inline Packet encodeLogin(const std::vector<std::uint8_t>& userName,
                          const std::vector<std::uint8_t>& verification) {
  return LoginOut{userName, verification}.encode();
}

// The reconnect request is the login with another type and the last session tag.
void turnLoginIntoReconnect(Packet& login, std::uint16_t sessionTag);

}  // namespace quorral::wire

#pragma once
// Every message the client receives, decoded into a plain struct, and every message
// it sends, encoded from one. The X-macro lists are the single source of the type
// numbers: the dispatcher's switch is generated from them, so a duplicate number
// does not compile.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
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

// ---- received

struct Deal {
  static constexpr auto kType = Received::Deal;
  std::uint8_t receiver = 0;  // seat mask of the user
  std::uint8_t cardCount = 0;
  std::uint8_t ownLevel = 0;
  std::uint8_t otherLevel = 0;
  std::uint8_t rankPlayed = 0;
  std::uint8_t dealer = 0;  // seat mask, 0 when none is known yet
  std::vector<std::uint32_t> cards;
  static constexpr int kMaxCards = 18;
  static Deal decode(const Packet& packet);
};

struct TrumpCall {
  static constexpr auto kType = Received::TrumpCall;
  enum SubKind : std::uint8_t { Call = 1, Counter = 2, RoundOver = 3, KittyTrump = 4 };
  std::uint8_t player = 0;
  std::uint8_t subKind = 0;
  std::uint8_t cardBackForCaller = 0;  // 3: the called card stays a back for the caller too
  std::uint8_t dealer = 0;
  std::uint8_t shownBy = 0;
  std::uint8_t counters = 0;
  static TrumpCall decode(const Packet& packet);
};

struct Kitty {
  static constexpr auto kType = Received::Kitty;
  std::uint8_t taker = 0;
  std::vector<std::uint32_t> cards;  // only in the taker's copy
  static constexpr int kMaxCards = 6;
  static Kitty decode(const Packet& packet);
};

struct CounterTurn {
  static constexpr auto kType = Received::CounterTurn;
  std::uint8_t burier = 0;
  static CounterTurn decode(const Packet& packet);
};

struct PlayTurn {
  static constexpr auto kType = Received::PlayTurn;
  std::uint8_t player = 0;
  std::uint8_t next = 0;
  std::uint8_t trickPoints = 0;
  std::uint8_t status = 0;
  std::uint8_t cardCount = 0;
  std::uint8_t layout = 0;
  std::uint8_t suit = 0;
  std::uint8_t isTrump = 0;
  std::array<std::uint8_t, 122> cards{};
  std::array<std::uint8_t, 109> failedThrow{};
  std::uint8_t hasFinalTrump = 0;
  std::uint8_t shownTrumpSuit = 0;
  std::uint8_t trumpSuit = 0;
  static PlayTurn decode(const Packet& packet);
};

// The settlement block is read by the result board itself.
struct HandResult {
  static constexpr auto kType = Received::HandResult;
  Packet packet;
  static HandResult decode(const Packet& packet) { return {packet}; }
};

struct PlayerQuit {
  static constexpr auto kType = Received::PlayerQuit;
  std::uint8_t present = 0;  // seats still present, as a mask
  std::uint8_t kind = 0;
  static PlayerQuit decode(const Packet& packet);
};

struct LoginReply {
  static constexpr auto kType = Received::LoginReply;
  enum Result : std::uint8_t { Accepted = 1, GameNotStarted = 2 };
  std::uint8_t autoThreshold = 0;
  std::uint8_t result = 0;
  std::string adAddress;
  static LoginReply decode(const Packet& packet);
};

struct ChatLine {
  static constexpr auto kType = Received::ChatLine;
  std::uint8_t quickPhrase = 0;
  std::uint8_t sender = 0;
  std::uint8_t speak = 0;
  std::uint8_t addressed = 0;
  std::uint8_t phraseGroup = 0;
  std::uint8_t phraseNumber = 0;
  Text text;
  static ChatLine decode(const Packet& packet);
};

struct PlayerInfo {
  static constexpr auto kType = Received::PlayerInfo;
  std::uint8_t receiver = 0;
  Text displayName;
  Text faceCode;
  std::uint8_t sex = 0;
  Text location;
  double score = 0;
  double credit = 0;
  double coins = 0;
  Text levelTitle;
  std::uint32_t logins = 0;
  std::uint32_t disconnections = 0;
  std::uint32_t wins = 0;
  std::uint32_t losses = 0;
  Text account;
  Text title;
  std::uint8_t ready = 0;
  Text voiceSet;
  Text voice;
  std::uint8_t described = 0;
  static PlayerInfo decode(const Packet& packet);
};

struct PlayerLeft {
  static constexpr auto kType = Received::PlayerLeft;
  Text account;
  static PlayerLeft decode(const Packet& packet);
};

struct TableClosed {
  static constexpr auto kType = Received::TableClosed;
  Text text;
  static TableClosed decode(const Packet& packet);
};

struct PlayerReady {
  static constexpr auto kType = Received::PlayerReady;
  std::uint8_t ready = 0;
  Text account;
  static PlayerReady decode(const Packet& packet);
};

struct ReconnectReply {
  static constexpr auto kType = Received::ReconnectReply;
  std::uint8_t result = 0;
  static ReconnectReply decode(const Packet& packet);
};

// A message whose handling is not built yet is never dropped silently: this writes
// "quorral: unhandled message N (Name)" to stderr.
void ReportUnhandledMessage(Received type);
template <class Message>
void ReportUnhandledMessage(const Message&) {
  ReportUnhandledMessage(Message::kType);
}

// ---- sent

struct TrumpCallOut {
  std::uint8_t seatMask = 0;
  std::uint8_t subKind = 0;     // 1 call, 2 counter, 3 deal finished, 0 pass
  std::uint8_t rank = 0;        // 16 when calling with the jokers
  std::uint8_t pairOrZero = 0;  // 1, or 2 for a pair; 0 for a pass and the deal's end
  std::uint8_t lastCaller = 0;  // a pass names the last caller here
  std::uint8_t suit = 0;        // 8, 4, 2, 1, or 10 with the jokers
  std::uint8_t dealer = 0;
  std::uint8_t shownBy = 0;
  Packet encode() const;
};

struct BuryKittyOut {
  std::uint8_t seatMask = 0;
  std::uint8_t points = 0;
  std::array<std::uint8_t, 6> cardIds{};
  Packet encode() const;
};

struct PlayCardsOut {
  enum Kind : std::uint8_t { Follow = 1, Lead = 2 };
  std::uint8_t seatMask = 0;
  std::uint8_t kind = 0;
  std::uint8_t cardCount = 0;
  std::vector<std::uint8_t> body;  // from offset 18: kind, suit, trump flag and ids
  Packet encode() const;
};

struct ReadyLeaveOut {
  std::uint8_t seatMask = 0;
  bool ready = false;
  Packet encode() const;
};

struct ChatLineOut {
  std::uint8_t seatMask = 0;
  bool quickPhrase = false;
  std::uint8_t addressed = 0;
  // The text itself is written by SendPacket from the pending chat text.
  Packet encode() const;
};

struct KeepAliveOut {
  std::uint8_t seatMask = 0;
  Packet encode() const;
};

// The login request: one byte per character of the user name and the verification
// string. The caller has already checked that every character fits a byte.
Packet encodeLogin(const std::vector<std::uint8_t>& userName,
                   const std::vector<std::uint8_t>& verification);

// The reconnect request is the login with another type and the last session tag.
void turnLoginIntoReconnect(Packet& login, std::uint16_t sessionTag);

}  // namespace quorral::wire

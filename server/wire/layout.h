#pragma once
// The one table of message types and field offsets, checked with
// static_assert.

// The one table of message types and field offsets the server speaks. Every
// encoder, decoder and log line reads its offsets from here.

#include <array>
#include <cstdint>
#include <string_view>

#include "wire/packet.h"

namespace quorral::server::wire {

namespace header {
inline constexpr Field kType{3, 1};
// The seat a message is about, as a mask: 1, 2, 4, 8 for seats 0..3.
inline constexpr Field kSeatMask{6, 1};
// Chosen by the server per connection; the client echoes the last one it saw.
inline constexpr Field kSessionTag{260, 2};
}  // namespace header

enum class Direction : std::uint8_t { FromClient, FromServer };

struct MessageInfo {
  std::uint8_t type;
  Direction direction;
  std::string_view name;
  // Whether this server version decodes the message; the rest are logged
  // as a byte dump and ignored until the game grows to need them.
  bool decoded;
};

namespace type {
inline constexpr std::uint8_t kTrumpCall = 2;
inline constexpr std::uint8_t kBuryKitty = 4;
inline constexpr std::uint8_t kPlayCards = 7;
inline constexpr std::uint8_t kReadyLeave = 16;
inline constexpr std::uint8_t kLogin = 18;
inline constexpr std::uint8_t kChatLine = 19;
inline constexpr std::uint8_t kKeepAlive = 24;
inline constexpr std::uint8_t kReconnect = 28;

inline constexpr std::uint8_t kDeal = 1;
inline constexpr std::uint8_t kTrumpCallSent = 2;
inline constexpr std::uint8_t kKitty = 3;
inline constexpr std::uint8_t kCounterTurn = 4;
inline constexpr std::uint8_t kPlayTurn = 6;
inline constexpr std::uint8_t kHandResult = 9;
inline constexpr std::uint8_t kLoginReply = 18;
inline constexpr std::uint8_t kChatLineSent = 19;
inline constexpr std::uint8_t kPlayerInfo = 20;
inline constexpr std::uint8_t kPlayerLeft = 21;
inline constexpr std::uint8_t kPlayerReady = 23;
inline constexpr std::uint8_t kPlayerQuit = 16;
inline constexpr std::uint8_t kTableClosed = 22;
inline constexpr std::uint8_t kReconnectReply = 29;
}  // namespace type

inline constexpr std::array kMessages{
    MessageInfo{type::kTrumpCall, Direction::FromClient, "TrumpCall", true},
    MessageInfo{type::kBuryKitty, Direction::FromClient, "BuryKitty", true},
    MessageInfo{type::kPlayCards, Direction::FromClient, "PlayCards", true},
    MessageInfo{type::kReadyLeave, Direction::FromClient, "ReadyLeave", true},
    MessageInfo{type::kLogin, Direction::FromClient, "Login", true},
    MessageInfo{type::kChatLine, Direction::FromClient, "ChatLine", true},
    MessageInfo{type::kKeepAlive, Direction::FromClient, "KeepAlive", true},
    MessageInfo{type::kReconnect, Direction::FromClient, "Reconnect", true},
    MessageInfo{type::kLoginReply, Direction::FromServer, "LoginReply", true},
    MessageInfo{type::kDeal, Direction::FromServer, "Deal", true},
    MessageInfo{type::kTrumpCallSent, Direction::FromServer, "TrumpCall", true},
    MessageInfo{type::kKitty, Direction::FromServer, "Kitty", true},
    MessageInfo{type::kCounterTurn, Direction::FromServer, "CounterTurn", true},
    MessageInfo{type::kPlayTurn, Direction::FromServer, "PlayTurn", true},
    MessageInfo{type::kHandResult, Direction::FromServer, "HandResult", true},
    MessageInfo{type::kChatLineSent, Direction::FromServer, "ChatLine", true},
    MessageInfo{type::kPlayerInfo, Direction::FromServer, "PlayerInfo", true},
    MessageInfo{type::kPlayerLeft, Direction::FromServer, "PlayerLeft", true},
    MessageInfo{type::kPlayerReady, Direction::FromServer, "PlayerReady", true},
    MessageInfo{type::kPlayerQuit, Direction::FromServer, "PlayerQuit", true},
    MessageInfo{type::kTableClosed, Direction::FromServer, "TableClosed", true},
    MessageInfo{type::kReconnectReply, Direction::FromServer, "ReconnectReply", true},
};

// Login and LoginReply share type 18, so a type is unique only per direction.
constexpr bool typesUniquePerDirection() {
  for (std::size_t i = 0; i < kMessages.size(); ++i)
    for (std::size_t j = i + 1; j < kMessages.size(); ++j)
      if (kMessages[i].type == kMessages[j].type &&
          kMessages[i].direction == kMessages[j].direction)
        return false;
  return true;
}
static_assert(typesUniquePerDirection(), "two messages of one direction share a type");

constexpr const MessageInfo* findMessage(std::uint8_t messageType, Direction direction) {
  for (const MessageInfo& info : kMessages)
    if (info.type == messageType && info.direction == direction) return &info;
  return nullptr;
}

namespace login {
// One byte per character, zero padded; a 16-character name has no zero.
inline constexpr Field kUserName{16, 16};
// Runs to the very end of the packet, over the session tag bytes: the client
// builds the login before it has a tag, so a long string may fill them.
inline constexpr Field kVerification{32, 240};
}  // namespace login

// A Reconnect (type 28) is the login packet again with the old session tag
// written into bytes 260-261, so it carries the verification string as well
// and is read with these same fields.
namespace reconnect {
// The part of the verification string that the tag cannot have overwritten:
// a login and its reconnect request are compared on these bytes only.
inline constexpr Field kVerificationBeforeTag{32, 228};
}  // namespace reconnect

namespace reconnect_reply {
// 1 accepted; anything else refused.
inline constexpr Field kResult{15, 1};
inline constexpr std::uint8_t kAccepted = 1;
inline constexpr std::uint8_t kRefused = 0;
}  // namespace reconnect_reply

namespace login_reply {
// Consecutive play time-outs after which the client plays by itself; 0 = never.
inline constexpr Field kAutoThreshold{9, 1};
// Byte 11 must stay 0; no field is written there.
inline constexpr Field kResult{15, 1};
// ASCII, zero-terminated; the terminator must fit, so at most width - 1.
inline constexpr Field kAdUrl{16, 100};
inline constexpr std::size_t kAdUrlMaxLength = kAdUrl.width - 1;
}  // namespace login_reply

// A card travels as 4 bytes, little-endian: the suit bit (0 for a joker),
// the rank, 0, the card id.
namespace card_value {
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kSuit = 0;
inline constexpr std::size_t kRank = 1;
inline constexpr std::size_t kId = 3;
}  // namespace card_value

namespace deal {
inline constexpr Field kCount{8, 1};
inline constexpr Field kOwnLevel{10, 1};
inline constexpr Field kOtherLevel{11, 1};
inline constexpr Field kRankPlayed{12, 1};
// The dealer's seat mask; 0 while no dealer is known (a game's first hand).
inline constexpr Field kDealer{13, 1};
inline constexpr Field kCards{16, 18 * card_value::kWidth};
}  // namespace deal

// TrumpCall as the server sends it: byte 6 names the seat concerned.
namespace trump_call {
inline constexpr Field kSubKind{8, 1};
inline constexpr std::uint8_t kCalled = 1;
inline constexpr std::uint8_t kCountered = 2;
inline constexpr std::uint8_t kRoundOver = 3;
inline constexpr std::uint8_t kKittyTrump = 4;
inline constexpr Field kDealer{13, 1};
inline constexpr Field kShownBy{14, 1};
inline constexpr Field kCounters{15, 1};
}  // namespace trump_call

// TrumpCall as a client sends it: a call, a counter, a pass or the end of
// its dealing animation. Byte 6 is the sender's seat mask.
namespace trump_answer {
// 1 call, 2 counter, 3 deal shown, 0 pass.
inline constexpr Field kKind{8, 1};
inline constexpr std::uint8_t kPass = 0;
inline constexpr std::uint8_t kCall = 1;
inline constexpr std::uint8_t kCounter = 2;
inline constexpr std::uint8_t kDealShown = 3;
// The suit bit, or kJokers for the joker pair.
inline constexpr Field kSuit{12, 1};
inline constexpr std::uint8_t kJokers = 10;
}  // namespace trump_answer

namespace kitty {
inline constexpr Field kCount{8, 1};
inline constexpr Field kCards{16, 6 * card_value::kWidth};
}  // namespace kitty

// CounterTurn carries only byte 6: the seat that buried.

namespace play_turn {
inline constexpr Field kNext{8, 1};
// Not 0 on a complete trick won by the attackers: its points are theirs.
inline constexpr Field kToAttackers{10, 1};
// 1: the next play leads a trick; 2: this play is a failed throw.
inline constexpr Field kStatus{15, 1};
inline constexpr std::uint8_t kStatusGoesOn = 0;
inline constexpr std::uint8_t kStatusTrickOver = 1;
inline constexpr std::uint8_t kStatusFailedThrow = 2;
inline constexpr Field kCardCount{17, 1};
// kKindUnits: the cards as units (unless the suit is kMixed); else as
// (rank, suit) pairs.
inline constexpr Field kKind{18, 1};
inline constexpr std::uint8_t kKindSingle = 1;
inline constexpr std::uint8_t kKindUnits = 3;
// The group's suit bit (the trump suit for trumps), or kMixed.
inline constexpr Field kSuit{19, 1};
inline constexpr std::uint8_t kMixed = 9;
inline constexpr Field kIsTrump{20, 1};
inline constexpr Field kInUnits{21, 1};
inline constexpr Field kCards{22, 122};
// Units: a single (1, rank, suit, 0), a pair (2, r, s, r, s, 0), a run
// (4, m, then 2m cards as (r, s), 0).
inline constexpr std::uint8_t kUnitSingle = 1;
inline constexpr std::uint8_t kUnitPair = 2;
inline constexpr std::uint8_t kUnitRun = 4;
// A failed throw: bytes 17.. hold the attempted throw, these the unit
// played instead (always as pairs) and the cards that went back.
inline constexpr Field kForcedCount{144, 1};
inline constexpr Field kForcedKind{145, 1};
inline constexpr Field kForcedSuit{146, 1};
inline constexpr Field kForcedIsTrump{147, 1};
inline constexpr std::size_t kForcedCards = 148;
// Returned card k sits at kForcedCards + 1 + 2n' + 4k, as a card value with
// its bytes reversed (id, 0, rank, suit).
inline constexpr std::size_t kReturnedGap = 1;
inline constexpr Field kTrumpGiven{253, 1};
// The suit pictured as trump when the rank played is 2.
inline constexpr Field kTrumpPicture{254, 1};
// The trump suit bit; above 8: no trump suit.
inline constexpr Field kTrumpSuit{255, 1};
inline constexpr std::uint8_t kNoTrumpSuit = 9;
}  // namespace play_turn

namespace play_cards {
// 2 leading, 1 following: the client's view, not trusted.
inline constexpr Field kLeading{15, 1};
inline constexpr Field kCount{17, 1};
// 1 one card (its id at kCards); 3 several: kInUnits 1 gives 3-byte units
// (1, id, 0), else one id per byte.
inline constexpr Field kKind{18, 1};
inline constexpr Field kSuit{19, 1};
inline constexpr Field kIsTrump{20, 1};
inline constexpr Field kInUnits{21, 1};
inline constexpr std::size_t kCards = 22;
inline constexpr std::size_t kUnitWidth = 3;
// No hand holds more cards during play.
inline constexpr int kMaxCards = 12;
}  // namespace play_cards

namespace hand_result {
// Most significant byte first.
inline constexpr Field kStake{8, 4};
// 0: the winners paid a tax; other: no tax.
inline constexpr Field kNoTax{13, 1};
// 1: coins; other: gold bars.
inline constexpr Field kInCoins{15, 1};
inline constexpr Field kKittyCount{16, 1};
// (rank, suit) per kitty card.
inline constexpr Field kKitty{20, 16};
inline constexpr std::size_t kBlocks = 36;
inline constexpr std::size_t kBlockWidth = 30;
}  // namespace hand_result

// One player's block of a HandResult, offsets from the block's start.
namespace result_block {
inline constexpr Field kTablePoints{0, 1};
inline constexpr Field kKittyPoints{1, 1};
inline constexpr Field kMultiplier{2, 1};
// Most significant byte first.
inline constexpr Field kTotalPoints{3, 2};
inline constexpr Field kCounters{5, 1};
// 1 this hand's dealer, 2 the dealer who loses the deal, 4 the next dealer.
inline constexpr Field kRole{6, 1};
inline constexpr std::uint8_t kRoleDealer = 1;
inline constexpr std::uint8_t kRoleDealerStepsDown = 2;
inline constexpr std::uint8_t kRoleNextDealer = 4;
inline constexpr Field kFailedThrows{7, 1};
// Least significant byte first, without sign.
inline constexpr Field kCoins{8, 8};
// 1 won, 0 lost.
inline constexpr Field kWon{16, 1};
// 1: the coins are gains (the client also reads it as a level title index).
inline constexpr Field kGain{17, 1};
inline constexpr Field kCoinsAfterTax{18, 8};
inline constexpr Field kSeat{27, 1};
// 2 the attackers made no point, 1 fewer than 20.
inline constexpr Field kSweep{28, 1};
}  // namespace result_block

namespace bury_kitty {
inline constexpr Field kPoints{12, 1};
// One card id per byte.
inline constexpr Field kCardIds{16, 6};
}  // namespace bury_kitty

namespace ready_leave {
// 1 ready, 0 leaving the table.
inline constexpr Field kReady{15, 1};
}  // namespace ready_leave

// Byte 6 is the receiver's own seat mask, byte 226 the described player's.
namespace player_info {
inline constexpr Field kDisplayName{16, 32};
inline constexpr Field kFace{48, 16};
inline constexpr Field kSex{64, 1};
inline constexpr Field kLocation{72, 8};
inline constexpr Field kScore{80, 8};
inline constexpr Field kCredit{88, 8};
inline constexpr Field kCoins{96, 8};
inline constexpr Field kLevelTitle{112, 16};
inline constexpr Field kLogins{152, 4};
inline constexpr Field kDisconnections{156, 4};
inline constexpr Field kWins{160, 4};
inline constexpr Field kLosses{164, 4};
inline constexpr Field kAccount{168, 16};
inline constexpr Field kTitle{184, 24};
inline constexpr Field kReady{208, 1};
inline constexpr Field kSeat{226, 1};
}  // namespace player_info

// A chat line, the same both ways: byte 6 is the speaker's seat mask (0 on a
// line from the server itself).
namespace chat_line {
// 1: a quick phrase, shown in a speech bubble beside the speaker.
inline constexpr Field kQuickPhrase{5, 1};
// 1: the receivers play the voice file of the phrase group and number.
inline constexpr Field kSpoken{9, 1};
// The addressed player's seat mask; 0 for everyone.
inline constexpr Field kAddressee{11, 1};
// A character of the voice file's name.
inline constexpr Field kPhraseGroup{13, 1};
inline constexpr Field kPhraseNumber{15, 1};
// GBK; the client reads no further than the field's end.
inline constexpr Field kText{16, 200};
}  // namespace chat_line

// PlayerLeft and PlayerReady name the player by account name.
namespace player_left {
inline constexpr Field kAccount{16, 16};
}  // namespace player_left
// PlayerQuit: byte 6 holds 15 minus the mask of the seats concerned (the
// seats still present).
namespace player_quit {
inline constexpr Field kKind{15, 1};
// One player left the running hand.
inline constexpr std::uint8_t kQuit = 1;
// The seats concerned have too few coins for another hand: any value but
// 0, 1 and 2.
inline constexpr std::uint8_t kOutOfCoins = 3;
inline constexpr std::uint8_t kAllSeats = 0x0F;
}  // namespace player_quit
// TableClosed: the text the client shows, GBK, ending at a zero byte or the
// field's end.
namespace table_closed {
inline constexpr Field kText{16, 200};
}  // namespace table_closed
namespace player_ready {
inline constexpr Field kReady{15, 1};
inline constexpr Field kAccount{16, 16};
}  // namespace player_ready

static_assert(deal::kCards.end() <= header::kSessionTag.offset);
static_assert(play_turn::kTrumpSuit.end() <= header::kSessionTag.offset);
static_assert(play_turn::kCards.end() == play_turn::kForcedCount.offset);
static_assert(play_turn::kForcedIsTrump.end() == play_turn::kForcedCards);
static_assert(hand_result::kKitty.end() <= hand_result::kBlocks);
static_assert(hand_result::kBlocks + 4 * hand_result::kBlockWidth <= header::kSessionTag.offset);
static_assert(result_block::kSweep.end() <= hand_result::kBlockWidth);
static_assert(chat_line::kText.end() <= header::kSessionTag.offset);
static_assert(table_closed::kText.end() <= header::kSessionTag.offset);
static_assert(reconnect::kVerificationBeforeTag.end() == header::kSessionTag.offset);
static_assert(player_info::kDisplayName.end() == player_info::kFace.offset);
static_assert(player_info::kAccount.end() == player_info::kTitle.offset);
static_assert(player_info::kTitle.end() == player_info::kReady.offset);
static_assert(player_info::kSeat.end() <= header::kSessionTag.offset);

static_assert(fitsInPacket(header::kType) && fitsInPacket(header::kSeatMask) &&
              fitsInPacket(header::kSessionTag));
static_assert(fitsInPacket(login::kUserName) && fitsInPacket(login::kVerification));
static_assert(login::kUserName.end() == login::kVerification.offset);
static_assert(login::kVerification.end() == kPacketSize);
static_assert(fitsInPacket(login_reply::kAdUrl));
static_assert(login_reply::kAdUrl.end() <= header::kSessionTag.offset,
              "the advertisement address would overwrite the session tag");
static_assert(login_reply::kResult.offset < login_reply::kAdUrl.offset);

}  // namespace quorral::server::wire

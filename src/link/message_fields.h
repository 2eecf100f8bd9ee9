/*
 * Gives each message's fields as Field values of offset and width, grouped by message, with an All
 * array per message that the compile-time check walks. laidOutSoundly holds each field to four
 * rules: non-zero width, inside the packet, off the type byte, and off the two-byte session tag
 * (the login alone is excused). It also holds each field clear of every other field of the same
 * message. The static_asserts at the end apply these rules to every All array, so a field moved or
 * widened so that it breaks one of them stops the build.
 */
#pragma once
// The one place that knows where each field of each message sits in the packet.
// Decoders and encoders read these; nothing else in the client names an offset.
#include <array>

#include "link/packet.h"

namespace quorral::fields {

// Shared by every message: the type byte at 3, the seat mask at 6 and the session tag at 260 to
// 261; the tag's two bytes are the ones laidOutSoundly keeps other fields away from.
inline constexpr Field Type{3, 1};
inline constexpr Field SeatMask{6, 1};
inline constexpr Field SessionTag{260, 2};

namespace deal {
inline constexpr Field Receiver{6, 1};
inline constexpr Field CardCount{8, 1};
inline constexpr Field OwnLevel{10, 1};
inline constexpr Field OtherLevel{11, 1};
inline constexpr Field RankPlayed{12, 1};
inline constexpr Field Dealer{13, 1};
// Four-byte slots for up to 18 cards, 16 through 87; the card count says how many slots hold a
// card.
inline constexpr Field Cards{16, 4 * 18};
inline constexpr std::array All{Receiver, CardCount, OwnLevel, OtherLevel, RankPlayed, Dealer, Cards};
}  // namespace deal

namespace trump_call {
inline constexpr Field Player{6, 1};
inline constexpr Field SubKind{8, 1};
inline constexpr Field RankOrBack{9, 1};  // sent: the rank called with
inline constexpr Field CardBackOrPair{10, 1};
inline constexpr Field LastCaller{11, 1};  // sent by a pass
inline constexpr Field Suit{12, 1};        // sent by a call
inline constexpr Field Dealer{13, 1};
inline constexpr Field ShownBy{14, 1};
inline constexpr Field Counters{15, 1};
inline constexpr std::array All{Player,      SubKind, RankOrBack, CardBackOrPair, LastCaller,
                                Suit,        Dealer,  ShownBy,    Counters};
}  // namespace trump_call

namespace kitty {
inline constexpr Field Taker{6, 1};
inline constexpr Field CardCount{8, 1};
// Six slots of four bytes each, ending at 40.
inline constexpr Field Cards{16, 4 * 6};
inline constexpr std::array All{Taker, CardCount, Cards};
}  // namespace kitty

namespace counter_turn {
inline constexpr Field Burier{6, 1};
inline constexpr std::array All{Burier};
}  // namespace counter_turn

namespace play_turn {
inline constexpr Field Player{6, 1};
inline constexpr Field Next{8, 1};
inline constexpr Field TrickPoints{10, 1};
inline constexpr Field Status{15, 1};
inline constexpr Field CardCount{17, 1};
inline constexpr Field Layout{18, 1};
inline constexpr Field Suit{19, 1};
inline constexpr Field IsTrump{20, 1};
// The played cards fill 22 to 143 and the failed-throw correction starts at exactly 144; the
// half-open overlap test counts touching fields as clear of each other.
inline constexpr Field Cards{22, 122};
// Runs 144 to 252, which leaves 253, 254 and 255 for the three trump bytes.
inline constexpr Field FailedThrow{144, 109};
inline constexpr Field HasFinalTrump{253, 1};
inline constexpr Field ShownTrumpSuit{254, 1};
inline constexpr Field TrumpSuit{255, 1};
inline constexpr std::array All{Player,      Next,          TrickPoints,    Status,   CardCount,
                                Layout,      Suit,          IsTrump,        Cards,    FailedThrow,
                                HasFinalTrump, ShownTrumpSuit, TrumpSuit};
}  // namespace play_turn

namespace player_quit {
inline constexpr Field Present{6, 1};
inline constexpr Field Kind{15, 1};
inline constexpr std::array All{Present, Kind};
}  // namespace player_quit

namespace login_reply {
inline constexpr Field AutoThreshold{9, 1};
inline constexpr Field Unused{11, 1};
inline constexpr Field Result{15, 1};
inline constexpr Field AdAddress{16, 100};
inline constexpr std::array All{AutoThreshold, Unused, Result, AdAddress};
}  // namespace login_reply

namespace chat_line {
inline constexpr Field QuickPhrase{5, 1};
inline constexpr Field Sender{6, 1};
inline constexpr Field Speak{9, 1};
inline constexpr Field Addressed{11, 1};
inline constexpr Field PhraseGroup{13, 1};
inline constexpr Field PhraseNumber{15, 1};
inline constexpr Field Text{16, 200};
inline constexpr std::array All{QuickPhrase, Sender, Speak, Addressed, PhraseGroup, PhraseNumber, Text};
}  // namespace chat_line

namespace player_info {
inline constexpr Field Receiver{6, 1};
inline constexpr Field DisplayName{16, 32};
inline constexpr Field FaceCode{48, 16};
inline constexpr Field Sex{64, 1};
inline constexpr Field Location{72, 8};
inline constexpr Field Score{80, 8};
inline constexpr Field Credit{88, 8};
inline constexpr Field Coins{96, 8};
inline constexpr Field LevelTitle{112, 16};
// The four counters sit back to back in four-byte slots, 152 through 167.
inline constexpr Field Logins{152, 4};
inline constexpr Field Disconnections{156, 4};
inline constexpr Field Wins{160, 4};
inline constexpr Field Losses{164, 4};
inline constexpr Field Account{168, 16};
inline constexpr Field Title{184, 24};
inline constexpr Field Ready{208, 1};
inline constexpr Field VoiceSet{210, 8};
inline constexpr Field Voice{218, 8};
inline constexpr Field Described{226, 1};
inline constexpr std::array All{Receiver, DisplayName, FaceCode, Sex,     Location, Score,
                                Credit,   Coins,       LevelTitle, Logins, Disconnections,
                                Wins,     Losses,      Account,   Title,   Ready,
                                VoiceSet, Voice,       Described};
}  // namespace player_info

namespace player_left {
inline constexpr Field Account{16, 16};
inline constexpr std::array All{Account};
}  // namespace player_left

namespace table_closed {
inline constexpr Field Text{16, 200};
inline constexpr std::array All{Text};
}  // namespace table_closed

namespace player_ready {
inline constexpr Field Ready{15, 1};
inline constexpr Field Account{16, 16};
inline constexpr std::array All{Ready, Account};
}  // namespace player_ready

namespace reconnect_reply {
inline constexpr Field Result{15, 1};
inline constexpr std::array All{Result};
}  // namespace reconnect_reply

// Sent messages that the tables above do not already describe.
namespace bury_kitty {
inline constexpr Field Points{12, 1};
inline constexpr Field CardIds{16, 6};
// SeatMask is the shared field from the enclosing namespace, listed here so that it too is checked
// against this message's own fields.
inline constexpr std::array All{SeatMask, Points, CardIds};
}  // namespace bury_kitty

namespace play_cards {
inline constexpr Field Kind{15, 1};
inline constexpr Field CardCount{17, 1};
inline constexpr Field Body{18, 242};  // built by the play code: kind, suit, trump flag, ids
inline constexpr std::array All{SeatMask, Kind, CardCount, Body};
}  // namespace play_cards

namespace ready_leave {
inline constexpr Field Ready{15, 1};
inline constexpr std::array All{SeatMask, Ready};
}  // namespace ready_leave

namespace login {
inline constexpr Field UserName{16, 16};
// Ends at 272, past the tag at 260: 32 < 262 and 260 < 272, so the tag test would fail without
// mayCoverTag.
inline constexpr Field Verification{32, 240};
inline constexpr std::array All{UserName, Verification};
}  // namespace login

namespace chat_out {
// No All array, so this field is not checked.
inline constexpr Field Text{16, 200};  // 100 characters of two bytes each
}

// Every field lies inside the packet, keeps clear of the type byte and, but for the
// login (which reaches the end and is turned into the reconnect request), of the tag.
template <std::size_t N>
constexpr bool laidOutSoundly(const std::array<Field, N>& all, bool mayCoverTag = false) {
  // Each field is tested alone first and then against each later field, so every pair is compared
  // once.
  for (std::size_t i = 0; i < N; ++i) {
    const Field& a = all[i];
    // A zero-width field would pass the overlap tests, so it is refused here.
    if (a.width == 0 || a.end() > kPacketSize) return false;
    // Overlap with the one-byte type field: SeatMask{6,1} passes because 6 <= 3 is false; a field
    // {2,4} would fail because 2 <= 3 and 3 < 6.
    if (a.offset <= Type.offset && Type.offset < a.end()) return false;
    // Half-open overlap with the tag's bytes 260 and 261: a field {250,10} ends at 260 and passes,
    // one of {250,11} fails.
    if (!mayCoverTag && a.offset < SessionTag.end() && SessionTag.offset < a.end()) return false;
    for (std::size_t j = i + 1; j < N; ++j) {
      const Field& b = all[j];
      // Two fields overlap when each starts before the other ends; fields that only touch share no
      // byte and pass.
      if (a.offset < b.end() && b.offset < a.end()) return false;
    }
  }
  return true;
}

static_assert(laidOutSoundly(deal::All));
static_assert(laidOutSoundly(trump_call::All));
static_assert(laidOutSoundly(kitty::All));
static_assert(laidOutSoundly(counter_turn::All));
static_assert(laidOutSoundly(play_turn::All));
static_assert(laidOutSoundly(player_quit::All));
static_assert(laidOutSoundly(login_reply::All));
static_assert(laidOutSoundly(chat_line::All));
static_assert(laidOutSoundly(player_info::All));
static_assert(laidOutSoundly(player_left::All));
static_assert(laidOutSoundly(table_closed::All));
static_assert(laidOutSoundly(player_ready::All));
static_assert(laidOutSoundly(reconnect_reply::All));
static_assert(laidOutSoundly(bury_kitty::All));
static_assert(laidOutSoundly(play_cards::All));
static_assert(laidOutSoundly(ready_leave::All));
// The only check with mayCoverTag set; every other message must stay clear of the tag.
static_assert(laidOutSoundly(login::All, /*mayCoverTag=*/true));

}  // namespace quorral::fields

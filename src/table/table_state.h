#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "rules/card.h"
#include "rules/player_record.h"
#include "rules/rules_state.h"
#include "table/help_page.h"

namespace quorral {

inline constexpr std::int16_t kNoTrickWinner = -1;

// Where the table window's keys go: the chat line (as at the start), the hand, or the
// row of call and pass buttons over it.
enum class KeyRow { ChatLine, Hand, Offers };

struct TableState {
  float g_fScaleX = 1.0f;
  float g_fScaleY = 1.0f;
  std::array<bool, 9> g_bButtonPressed{};
  std::array<bool, 9> g_bButtonHover{};
  std::array<bool, 5> g_bOperationHover{};
  bool ChromeIdle = true;
  // The first-hand flag: the ready button shows its start pictures until the first press
  // or the first deal, its continue pictures after.
  bool readyShowsStart = false;
  bool pageError = false;  // a page failed to load: the pane stays hidden for the run

  // Anchors of the hand row and the call buttons, scaled; set with every table reset.
  std::int16_t g_iHandTop = 565;  // top edge of an unselected hand card
  std::int16_t g_iHandLeft = 346;
  std::int16_t g_iDealFromX = 800;
  std::int16_t g_iCallRowLeft = 275;
  std::int16_t g_iCallRowTop = 475;

  // The keys: Alt and C seen in a row open the chat window. (F1's hidden state is the
  // session's tableHidden, which the clocks read.)
  bool altKeySeen = false;
  bool cKeySeen = false;

  // Playing by keyboard (table/key_focus.h). Which row of the table the keys go to when the
  // chat line does not have them, and the hand entry (0 .. CardCount - 1, the entries lie
  // left to right on the row) the hand's focus is on: -1 while there is no hand to play
  // from (no cards, cards being dealt), and until the hand first takes the keys in a deal.
  // Kept while the chat line has the keys, so the focus comes back to the same card.
  KeyRow keyRow = KeyRow::ChatLine;
  int handKeyFocus = -1;

  // Which card pictures show what the players put on the table. The tables list, per
  // screen position p, the picture element (of that position's card family) of the k-th
  // card in element (k, p), the count in row 27: the current trick (the pictures to hide
  // when the table is cleared, and the list the next trick moves on to the last-trick
  // view), the trick before and the one before that.
  TrickSlots g_iTrickSlots{};
  TrickSlots g_iLastTrickSlots{};
  TrickSlots g_iPrevTrickSlots{};   // the trick before, for the last-trick view
  TrickSlots g_iOlderTrickSlots{};  // the trick before that
  // Screen position that took the trick of g_iLastTrickSlots (once its fourth play came) and
  // the one of g_iPrevTrickSlots; the server names the winner as the next to lead.
  std::int16_t trickWinner = kNoTrickWinner;
  std::int16_t prevTrickWinner = kNoTrickWinner;
  // The pictures of the user's play waiting for the server's echo, in play order.
  std::array<std::int16_t, kMaxHand> g_iPlayedSlots{};
  // Positions 1..3: how many of the position's hand entries (and so pictures) have gone
  // to the table this hand.
  std::array<std::int16_t, 3> g_iOppPlayBase{};

  // The six cards the user last buried, in hand order; the view-kitty button shows them.
  // Kept across hands: the next burial overwrites them.
  std::array<CardValue, 6> kittyRecord{};

  // The team levels of the hand on the table as its deal gave them (the user's team's and
  // the other team's), for the status panel; teamLevelsDealt is cleared by the table reset.
  bool teamLevelsDealt = false;
  std::int16_t ownTeamLevel = 0;
  std::int16_t otherTeamLevel = 0;

  // The game's information page (table button 7).
  std::string helpPageAddress{kDefaultHelpPage};
};

}  // namespace quorral

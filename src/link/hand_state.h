#pragma once
// The state of one hand as the message handlers keep it: calling, the kitty, the turn,
// the deal's animation. The table reset puts it back to these start values.
#include <array>
#include <cstdint>

namespace quorral {

struct HandState {
  // Calling and countering.
  bool g_bDealCallOpen = false;
  std::int16_t g_iHandCounter = 0;  // hands dealt since the session reset
  std::int16_t g_iDealerSeat = 0;
  bool g_bLastWasCall = false;
  bool g_bLastWasCounter = false;
  std::int16_t g_iCallerSeat = 0;
  bool g_bFirstRound = true;
  bool g_bRoundOver = false;
  bool g_bPairNeeded = false;
  bool g_bCallIsCounter = true;
  std::int16_t g_iMyCallSuit = 10;  // suit index of the user's last call button; 10: none
  std::array<bool, 4> g_bMyCounterSuit{};
  std::int16_t g_iLastSubKind = 0;
  bool counteringOpen = false;  // a countering round is open for the offers
  int g_iMyCallBit = 0;         // the suit bit of the call button last pressed

  // The kitty.
  std::int16_t g_iKittyCount = 0;
  bool g_bBuryMode = false;
  bool g_bUserBuries = false;  // the kitty clock buries for the user only while set

  // The turn.
  bool g_bMayPlay = false;
  bool g_bPlayButtons = false;
  std::int16_t g_iPlayNo = 0;
  std::int16_t g_iCardsOnTable = 0;
  bool hintPreRaised = false;  // the single possible follow was raised for the user
  // The last-trick button may show the previous trick.
  // The last-trick button may show the trick before: set by a deal and at the end of each
  // last-trick view, cleared while the view is up.
  bool lastTrickAllowed = false;

  // The deal's animation.
  bool g_bDealing = false;
  std::int16_t g_iDealtShown = 0;
  // Counts the animation's starts, so a run overtaken by a reset or a new deal stops.
  int dealAnimationRun = 0;

  // The hand's result.
  std::int16_t g_iTotalPoints = 0;
};

}  // namespace quorral

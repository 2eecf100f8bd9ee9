#include "session/session_reset.h"

#include <algorithm>
#include <array>

#include "connect/leaving.h"
#include "link/lobby.h"
#include "link/send.h"
#include "media/dialogs.h"
#include "session/session_context.h"
#include "table/reset.h"

namespace quorral {

void ResetHandState(SessionContext& ctx) {
  for (PlayerRecord& player : ctx.rules.g_Players) {
    for (HandEntry& card : player.Cards) card.Slot = -1;
    player.CardCount = 0;
  }
  ctx.seating.profileCount = 0;

  HandState& h = ctx.hand;
  RulesState& r = ctx.rules;
  ctx.session.g_bHandActive = false;
  h.g_bPairNeeded = h.g_bDealCallOpen = h.g_bRoundOver = false;
  h.g_bLastWasCall = h.g_bLastWasCounter = false;
  r.g_bTrumpSuitKnown = false;
  h.g_bFirstRound = true;
  r.g_iKittyPos = 5;  // nobody holds the kitty
  r.g_iHintSize = r.g_iHintCursor = 0;
  h.g_iTotalPoints = 0;
  r.g_iLeadKeys.fill(0);
}

namespace {

// The packets waiting in both rings are dropped. The bytes of a packet still arriving stay,
// moved to the start of the receive ring: dropping them would shift every later packet
// out of its frame.
void DropWaitingPackets(SessionState& s) {
  const int partial = RingFill(s.RecvRead, s.RecvWrite) % static_cast<int>(kPacketSize);
  const int from = (s.RecvWrite - partial + kRingSize) % kRingSize;
  std::array<std::uint8_t, kPacketSize> arriving{};
  for (int i = 0; i < partial; ++i)
    arriving[static_cast<std::size_t>(i)] =
        s.RecvRing[static_cast<std::size_t>((from + i) % kRingSize)];
  std::copy_n(arriving.begin(), partial, s.RecvRing.begin());
  s.RecvRead = 0;
  s.RecvWrite = partial;
  s.SendRead = s.SendWrite = 0;
}

}  // namespace

void ResetSession(SessionContext& ctx) {
  ResetHandState(ctx);
  ctx.hand.g_iHandCounter = 0;
  ctx.hand.g_iDealtShown = 0;
}

void ResetHand(SessionContext& ctx) {
  ResetHandState(ctx);
  DropWaitingPackets(ctx.session);
}

void GiveUpTable(SessionContext& ctx) {
  ctx.MainForm.minimised = true;
  ReturnToLobby(ctx);
  ctx.session.g_bTableCleared = false;
  TearDownSession(ctx);
  ResetSession(ctx);
  ResetTable(ctx);
}

void LeaveLostServer(SessionContext& ctx) {
  GiveUpTable(ctx);
  ShowLeaveNotice(ctx, kServerLostText);
}
}  // namespace quorral

#include "session/session_reset.h"

#include "connect/leaving.h"
#include "link/lobby.h"
#include "session/session_context.h"
#include "table/reset.h"

namespace quorral {
void ResetSession(SessionContext& ctx) {
  for (PlayerRecord& player : ctx.rules.g_Players) {
    for (HandEntry& card : player.Cards) card.Slot = -1;
    player.CardCount = 0;
  }
  ctx.seating.g_iProfileCount = 0;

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
  h.g_iHandCounter = 0;
  h.g_iDealtShown = 0;
}

// The per-hand state it clears arrives with the hand work.
void ResetHand(SessionContext&) {}

void GiveUpTable(SessionContext& ctx) {
  ctx.MainForm.minimised = true;
  ReturnToLobby(ctx);
  ctx.session.g_bTableCleared = false;
  TearDownSession(ctx);
  ResetSession(ctx);
  ResetTable(ctx);
}
}  // namespace quorral

#include "session/session_reset.h"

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

void ResetSession(SessionContext& ctx) {
  ResetHandState(ctx);
  ctx.hand.g_iHandCounter = 0;
  ctx.hand.g_iDealtShown = 0;
}

void ResetHand(SessionContext& ctx) {
  ResetHandState(ctx);
  // What waits to go out belongs to the hand before; what has come in and waits for the
  // pump is kept. After a settlement that is only news of people (a player ready, arriving
  // or leaving, a chat line), never a move of the hand, and at the first start press it is
  // the players at the table: dropping it would leave a seat empty that the server fills.
  SessionState& s = ctx.session;
  s.SendRead = s.SendWrite = 0;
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

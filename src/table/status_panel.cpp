/*
 * Keeps the deal's team levels in the table state and writes four status lines from them and from
 * the hand's state: the levels, the dealer's team, the trump and the attackers' points.
 * SetTeamLevels has to come before ShowTableStatus, which does nothing until the levels are dealt.
 * ClearTableStatus undoes both, so a show after it stays empty until the next SetTeamLevels.
 */
#include "table/status_panel.h"

#include <string>

#include "rules/card.h"
#include "rules/seat_position.h"
#include "table/rank_text.h"
#include "table/table_context.h"

namespace quorral {

namespace {

// The index of each status line in labStatus.
enum StatusLine { kLevels = 0, kDealer = 1, kTrump = 2, kPoints = 3 };

Text SuitName(int suitMask) {
  switch (suitMask) {
    case 1: return u"方块";
    case 2: return u"梅花";
    case 4: return u"红桃";
    case 8: return u"黑桃";
    default: return u"无主";  // jokers and the rank played only
  }
}

Text DealerTeam(const TableContext& ctx) {
  const int dealer = ctx.hand.g_iDealerSeat;
  // A dealer or user seat that is not a seat mask reads as undecided, so ScreenPositionOfSeat is
  // only asked about two valid seats.
  if (!IsSeatMask(dealer) || !IsSeatMask(ctx.rules.g_Players[0].SeatMask)) return u"未定";
  // Partners sit opposite: the user's team holds positions 0 and 2.
  return ScreenPositionOfSeat(ctx.rules, dealer) % 2 == 0 ? u"我方" : u"对方";
}

Text Trump(const TableContext& ctx) {
  const RulesState& r = ctx.rules;
  // Until the trump is known, the line reads as undecided instead of showing whatever the suit and
  // rank fields hold.
  if (!r.g_bTrumpSuitKnown) return u"未定";
  return SuitName(r.g_iTrumpSuit) + RankText(r.g_iTrumpRank);
}

int AttackerPoints(const TableContext& ctx) {
  // The settlement's total adds the kitty to the tricks; it is what the table shows once
  // the hand is over.
  return ctx.session.g_bHandActive ? ctx.rules.g_iPointsWon : ctx.hand.g_iTotalPoints;
}

}  // namespace

void SetTeamLevels(TableContext& ctx, int ownLevel, int otherLevel) {
  TableState& t = ctx.table;
  t.teamLevelsDealt = true;
  t.ownTeamLevel = static_cast<std::int16_t>(ownLevel);
  t.otherTeamLevel = static_cast<std::int16_t>(otherLevel);
}

void ShowTableStatus(TableContext& ctx) {
  const TableState& t = ctx.table;
  if (!t.teamLevelsDealt) return;
  MainFormModel& form = ctx.MainForm;
  form.labStatus[kLevels].text =
      u"我方 " + LevelText(t.ownTeamLevel) + u"级 · 对方 " + LevelText(t.otherTeamLevel) + u"级";
  form.labStatus[kDealer].text = u"庄家：" + DealerTeam(ctx);
  form.labStatus[kTrump].text = u"主牌：" + Trump(ctx);
  form.labStatus[kPoints].text = u"闲家得分：" + fromUtf8(std::to_string(AttackerPoints(ctx)));
  // The background is brought to the front before the lines, so each line then lies over it.
  form.labStatusBack.visible = true;
  form.bringToFront(form.labStatusBack);
  for (ui::Element* line : form.labStatus) {
    line->visible = true;
    form.bringToFront(*line);
  }
}

void ClearTableStatus(TableContext& ctx) {
  TableState& t = ctx.table;
  t.teamLevelsDealt = false;
  t.ownTeamLevel = t.otherTeamLevel = 0;
  MainFormModel& form = ctx.MainForm;
  form.labStatusBack.visible = false;
  for (ui::Element* line : form.labStatus) {
    line->text.clear();
    line->visible = false;
  }
}

}  // namespace quorral

#pragma once
// The hand's status in one place on the table, in view from the deal to the next table
// reset: both teams' levels, the dealer's team, the trump and the attackers' points.
namespace quorral {
struct TableContext;

// The deal's team levels: the user's team's and the other team's (0 reads as 2).
void SetTeamLevels(TableContext& ctx, int ownLevel, int otherLevel);

// Writes the panel from the state the hand keeps and shows it: the levels of the deal,
// the dealer's team (undecided while no dealer is named), the trump once play announces
// it, and the attackers' points (won in tricks during the hand, the settled total after
// it). Before a deal has given the levels it shows nothing.
void ShowTableStatus(TableContext& ctx);

// Empties and hides the panel and forgets the levels (the table reset).
void ClearTableStatus(TableContext& ctx);

}  // namespace quorral

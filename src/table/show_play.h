#pragma once
// A play the server announces, put on the table: the cards at the player's place, the
// trick's lead, every position's history of played cards, a failed throw replaced by the
// cards the server forced instead, and the points won in tricks.
namespace quorral {
struct TableContext;
namespace wire {
struct PlayTurn;
}

// Refuses, as a run-time error, a play the table cannot show: a seat that is no seat, a
// card without a picture, more cards than the player holds (for the user: a card the hand
// does not hold, counting the user's own play waiting for its echo), more than a
// position's history holds, or a failed throw handing back a card the user did not play.
// Changes nothing.
void CheckPlay(const TableContext& ctx, const wire::PlayTurn& turn);

// Whether the PlayTurn shows the user playing other cards than the user's play waiting for
// its echo: the server did not take that play and played for the user. ShowPlay then puts
// the waiting cards back into the hand before it takes the server's cards out.
bool ReplacesUsersPlay(const TableContext& ctx, const wire::PlayTurn& turn);

// Shows the cards of a PlayTurn that carries some (checked first, as above).
void ShowPlay(TableContext& ctx, const wire::PlayTurn& turn);
}  // namespace quorral

#pragma once
// Elements that move to whichever player an event concerns: the turn clock, the dealer
// marker, the called card and the speech picture; and the advertisement pane.
#include <string>

namespace quorral {
struct TableContext;

// Ready is the clock after a hand, at the user's play place: no one's turn.
enum class ClockPhase { Calling, Kitty, Play, Ready };

// Puts the clock beside the player at screen position p for the phase, and, for a turn,
// the turn mark round that player's portrait.
void PlaceClock(TableContext& ctx, ClockPhase phase, int position);
// Shows the clock where it stands, the seconds over the picture.
void ShowClock(TableContext& ctx);
// The dealer marker at a deal or call (firstKitty false) or at the first kitty of a hand.
void PlaceDealerMarker(TableContext& ctx, int position, bool firstKitty);
// The called card, and its pair partner to its right, beside the caller.
void PlaceCalledCard(TableContext& ctx, int position, bool pair);
// The speech picture and the call text of the caller at position 1..3.
void PlaceSpeech(TableContext& ctx, int position);

// The advertisement pane: navigates to an http or https address; anything else is a
// failed navigation.
void NavigateAdvertisement(TableContext& ctx, const std::string& address);
void OnAdvertisementLoaded(TableContext& ctx);
void OnAdvertisementFailed(TableContext& ctx);
}  // namespace quorral

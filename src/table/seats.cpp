/*
 * Works out whether a seat shows a player from its name label, and clears a seat's controls,
 * player record and profile, releasing its voice flag. VacateSeat builds on that clearing to keep
 * the seated count, and TimeStamp formats the time of day.
 */
#include "table/seats.h"

#include <string>

#include "rules/card.h"
#include "table/table_context.h"

namespace quorral {

bool SeatShowsPlayer(const TableContext& ctx, int position) {
  return !ctx.MainForm.Nid[position].text.empty();
}

namespace {
// Voice codes are "10", "20", "30", "40": the first digit names the voice.
void FreeVoice(SeatingState& seating, const PlayerProfile& profile) {
  if (profile.voice.size() != 2) return;
  // The first digit minus '1' is the voice index, so "30" gives 2.
  const int index = profile.voice[0] - u'1';
  if (index < 0 || index >= kVoiceCount) return;
  // Sex 2 frees a female voice, 3 a male one, and any other value frees nothing.
  if (profile.voiceSex == 2) seating.femaleVoiceTaken[static_cast<std::size_t>(index)] = false;
  if (profile.voiceSex == 3) seating.maleVoiceTaken[static_cast<std::size_t>(index)] = false;
}
}  // namespace

void ClearSeat(TableContext& ctx, int position) {
  MainFormModel& form = ctx.MainForm;
  form.OK[position].visible = false;
  form.Tou[position].pictureId = 0;
  form.Nid[position].text.clear();
  form.Cash[position].text.clear();
  form.Level[position].text.clear();
  At(ctx.rules.g_Players, position, "the player records").Name.clear();
  PlayerProfile& profile = At(ctx.seating.profiles, position, "the player profiles");
  // Runs before the profile is reset, since it reads the voice and its sex.
  FreeVoice(ctx.seating, profile);
  profile = {};
  // The score board and the running tally clear their column of the seat here once they
  // exist.
}

void VacateSeat(TableContext& ctx, int position) {
  // Read before ClearSeat empties the name label, which would make it false.
  const bool shown = SeatShowsPlayer(ctx, position);
  ClearSeat(ctx, position);
  // The guard keeps the count from going below zero.
  if (shown && ctx.session.seatedCount > 0) --ctx.session.seatedCount;
  ctx.session.g_bTableCleared = false;
}

Text TimeStamp(TableContext& ctx) {
  const TimeOfDay now = ctx.platform.timeOfDay();
  // Nothing is padded: 9:05:03 becomes "9:5:3".
  return fromUtf8(std::to_string(now.hour) + ":" + std::to_string(now.minute) + ":" +
                  std::to_string(now.second));
}

}  // namespace quorral

/*
 * Hands out chat voices by seat. AssignVoices clears both taken-flag arrays and then calls
 * GiveVoice for positions 0 to 3. Each call draws an index, switches to the first free flag of
 * that sex's array when the drawn one is taken, and marks the chosen one.
 */
#include "session/voices.h"

#include <memory>
#include <random>

#include "base/checked_index.h"

namespace quorral {

// The generator sits in a shared_ptr that the lambda captures, so every copy of the returned draw
// advances one shared sequence.
VoiceDraw RandomVoiceDraw() {
  auto generator = std::make_shared<std::mt19937>(std::random_device{}());
  return [generator] { return std::uniform_int_distribution<int>(0, kVoiceCount - 1)(*generator); };
}

void GiveVoice(SeatingState& seating, int position, const VoiceDraw& draw) {
  PlayerProfile& profile = At(seating.profiles, position, "the player profiles");
  // An empty seat or a sex above 1 gets no voice and marks nothing taken; sex 0 is the female
  // side.
  if (profile.accountName.empty() || profile.sex > 1) return;
  const bool female = profile.sex == 0;
  auto& taken = female ? seating.femaleVoiceTaken : seating.maleVoiceTaken;
  auto index = CheckedIndex(draw(), taken.size(), "the voices");
  if (taken[index]) {
    // The first free voice; when all four are taken, the drawn one is shared.
    for (std::size_t free = 0; free < taken.size(); ++free)
      if (!taken[free]) {
        index = free;
        break;
      }
  }
  taken[index] = true;
  profile.voiceSet = u"27";
  // The index becomes two characters, '1' plus the index followed by '0'; for example, index 2
  // gives "30".
  profile.voice = Text{static_cast<char16_t>(u'1' + index), u'0'};
  profile.voiceSex = female ? 2 : 3;
}

void AssignVoices(SeatingState& seating, const VoiceDraw& draw) {
  seating.femaleVoiceTaken.fill(false);
  seating.maleVoiceTaken.fill(false);
  for (int position = 0; position < 4; ++position) GiveVoice(seating, position, draw);
  seating.voicesAssigned = true;
}

}  // namespace quorral

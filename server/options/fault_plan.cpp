/*
 * Reads a --fault value such as "kitty:stall:20" into a FaultPlan, and turns phases and kinds back
 * into their names. Both directions search the same two name tables, so the name a value is
 * accepted by is also the name printed for it.
 */
#include "fault_plan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace quorral::server::session {

namespace {

constexpr std::array<std::pair<std::string_view, FaultPhase>, 5> kPhases{{
    {"deal", FaultPhase::Deal},
    {"calling", FaultPhase::Calling},
    {"kitty", FaultPhase::Kitty},
    {"trick", FaultPhase::Trick},
    {"end", FaultPhase::End},
}};

constexpr std::array<std::pair<std::string_view, FaultKind>, 3> kKinds{{
    {"close", FaultKind::Close},
    {"reset", FaultKind::Reset},
    {"stall", FaultKind::Stall},
}};

// Cuts rest at its first colon: from "kitty:stall:20" it returns "kitty" and leaves "stall:20";
// with no colon left it returns all of rest and empties it.
std::string_view nextPart(std::string_view& rest) {
  const std::size_t colon = rest.find(':');
  const std::string_view part = rest.substr(0, colon);
  rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
  return part;
}

}  // namespace

std::variant<FaultPlan, std::string> parseFault(std::string_view text) {
  const std::string quotedText = '"' + std::string(text) + '"';
  std::string_view rest = text;
  // Exactly two colons in the whole text mean a seconds part was written, even an empty one as in
  // "trick:stall:".
  const bool hasSeconds = std::count(text.begin(), text.end(), ':') == 2;
  const std::string_view phaseName = nextPart(rest);
  const std::string_view kindName = nextPart(rest);

  FaultPlan plan;
  bool phaseKnown = false;
  for (const auto& [name, phase] : kPhases)
    if (name == phaseName) {
      plan.phase = phase;
      phaseKnown = true;
    }
  if (!phaseKnown)
    return "--fault " + quotedText + ": the phase must be deal, calling, kitty, trick or end";
  bool kindKnown = false;
  for (const auto& [name, kind] : kKinds)
    if (name == kindName) {
      plan.kind = kind;
      kindKnown = true;
    }
  if (!kindKnown) return "--fault " + quotedText + ": the kind must be close, reset or stall";
  if (!hasSeconds) {
    // Three or more colons leave text after the kind, such as "c:d" in "a:b:c:d", and that is
    // refused here.
    if (!rest.empty() || text.ends_with(':'))
      return "--fault " + quotedText + ": takes PHASE:KIND[:SECONDS]";
    // A stall written without seconds keeps the struct's default of 10 seconds.
    return plan;
  }
  // Seconds on a close or reset are refused, so "trick:close:5" is an error rather than a plan.
  if (plan.kind != FaultKind::Stall)
    return "--fault " + quotedText + ": only a stall takes seconds";
  int seconds = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), seconds);
  // All of the seconds part must be the number: "20" gives 20, while an empty part, "20s", "0" or
  // "-5" gets the range message.
  if (rest.empty() || error != std::errc{} || end != rest.data() + rest.size() || seconds < 1 ||
      seconds > kMaxStallSeconds)
    return "--fault " + quotedText + ": a stall lasts 1 to " + std::to_string(kMaxStallSeconds) +
           " seconds";
  plan.stallSeconds = seconds;
  return plan;
}

std::string_view nameOf(FaultPhase phase) {
  for (const auto& [name, each] : kPhases)
    if (each == phase) return name;
  return "?";
}

std::string_view nameOf(FaultKind kind) {
  for (const auto& [name, each] : kKinds)
    if (each == kind) return name;
  return "?";
}

}  // namespace quorral::server::session

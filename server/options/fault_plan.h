#pragma once
// Faults a test asks for with --fault: the phase, the kind and the stall's
// length, read from the command line. The plans are the session's to carry
// out (session/fault_injector.h), hence its namespace; they sit here, below
// the session, so that the options can hold them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorral::server::session {

// Faults a test asks for with --fault PHASE:KIND[:SECONDS]: the server hurts
// the first person's connection once, in the first hand that reaches the
// phase, so that the client's handling of a lost or stalled link can be
// driven end to end.
enum class FaultPhase {
  // The deal has been sent and the first person has reported it shown.
  Deal,
  // The answer round has begun (everyone has shown the deal).
  Calling,
  // The kitty has been handed to its taker.
  Kitty,
  // A trick has been led and is not complete.
  Trick,
  // The hand's result has been sent.
  End,
};

enum class FaultKind {
  // The server hangs up in order (FIN) after what it already sent.
  Close,
  // The server aborts the connection (SO_LINGER 0, then close: RST).
  Reset,
  // The server neither reads from nor writes to the connection for a
  // while; the hand goes on, and then so does the connection.
  Stall,
};

struct FaultPlan {
  FaultPhase phase = FaultPhase::Deal;
  FaultKind kind = FaultKind::Close;
  // Only for Stall.
  int stallSeconds = 10;

  friend bool operator==(const FaultPlan&, const FaultPlan&) = default;
};

inline constexpr int kDefaultStallSeconds = 10;
inline constexpr int kMaxStallSeconds = 600;

// "trick:reset", "kitty:stall:20": the plan, or a line saying what is wrong.
std::variant<FaultPlan, std::string> parseFault(std::string_view text);

std::string_view nameOf(FaultPhase phase);
std::string_view nameOf(FaultKind kind);

}  // namespace quorral::server::session

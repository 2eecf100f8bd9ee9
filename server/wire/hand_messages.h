#pragma once
// The hand's messages: Deal, TrumpCall, Kitty, CounterTurn, the first
// PlayTurn and BuryKitty.

#include <optional>
#include <string>
#include <variant>

#include "game/actions.h"
#include "game/events.h"
#include "wire/packet.h"

namespace quorral::server::wire {

// The room stake in coins when none is configured.
inline constexpr std::int64_t kDefaultStake = 100;

// The hand's events as the client reads them: Deal, TrumpCall (sub-kinds
// 1-4), Kitty, CounterTurn, PlayTurn (the first lead and every play) and
// HandResult. `receiver` is the seat the packet goes to; only Deal depends
// on it. Every event has its message.
std::optional<Packet> encodeHandEvent(const game::Event& event, int receiver,
                                      std::uint16_t sessionTag, std::int64_t stake = kDefaultStake);

// The card value: suit bit (0 for a joker) in byte 0, rank in byte 1, id in
// byte 3.
void writeCard(Packet& packet, std::size_t offset, rules::Card card);
// The card of a value, when the value names one of the pack's cards exactly.
std::optional<rules::Card> readCard(const Packet& packet, std::size_t offset);

// A client's TrumpCall or BuryKitty as the player's action, or the reason it
// is no action at all. The seat mask in byte 6 is returned for the caller to
// compare with the connection's seat; the hand judges the rest.
struct DecodedAction {
  std::uint8_t seatMask = 0;
  std::variant<game::Action, std::string> action;
};
DecodedAction decodeTrumpCall(const Packet& packet);
DecodedAction decodeBuryKitty(const Packet& packet);

// Log forms of what a client sends: "TrumpCall call suit=4 seat=1",
// "BuryKitty seat=1 ids=3,4,5,6,7,8 points=10".
std::string describeTrumpAnswer(const Packet& packet);
std::string describeBurial(const Packet& packet);

// Log forms: "Deal seat=1 n=12 levels=2/2 rank=2 dealer=0 cards=[...]".
std::string describeHandPacket(const Packet& packet);

}  // namespace quorral::server::wire

#pragma once
// Driving the sample client through its own entries, as the snapshots of played hands do:
// a packet delivered as the platform delivers one, and Qt's event loop run (and with it the
// client's timers) until something has happened. Each throws std::runtime_error when the
// client ended or what was waited for did not come.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "link/messages.h"
#include "link/packet.h"
#include "sample_table.h"

namespace quorral {

std::uint8_t Byte(int value);

// A server packet of a type with the given bytes set, carrying the client's session tag.
Packet ServerPacket(const Context& ctx, wire::Received type,
                    std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes);

// Throws when the sample client has ended, naming why.
void CheckRunning(SampleTable& table);
// One entry into the client, as the platform delivers the arrival of a packet.
void Enter(SampleTable& table, const std::function<void()>& entry);
void Dispatch(SampleTable& table, const Packet& packet);
// Runs Qt's event loop until `done` or limitMs; `what` names what did not come.
void RunEventsUntil(SampleTable& table, const std::function<bool()>& done, int limitMs,
                    const char* what);

}  // namespace quorral

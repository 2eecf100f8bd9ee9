#pragma once
// Driving the sample client through its own entries, as the snapshots of played hands do:
// a packet delivered as the platform delivers one, and Qt's event loop run (and with it the
// client's timers) until something has happened. Each throws std::runtime_error when the
// client ended or what was waited for did not come.
#include <cstdint>
#include <functional>

#include "link/packet.h"
#include "sample_table.h"

namespace quorral {

std::uint8_t Byte(int value);

// Throws when the sample client has ended, naming why.
void CheckRunning(SampleTable& table);
// One entry into the client, as the platform delivers the arrival of a packet.
void Enter(SampleTable& table, const std::function<void()>& entry);
void Dispatch(SampleTable& table, const Packet& packet);
// Runs Qt's event loop until `done` or limitMs; `what` names what did not come.
void RunEventsUntil(SampleTable& table, const std::function<bool()>& done, int limitMs,
                    const char* what);

}  // namespace quorral

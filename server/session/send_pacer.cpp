#include "session/send_pacer.h"

#include <algorithm>

namespace quorral::server::session {

void SendPacer::queue(std::vector<wire::Packet> packets)
{
    queued_ += packets.size();
    for (std::size_t from = 0; from < packets.size(); from += kMaxBurst) {
        const std::size_t to = std::min(packets.size(), from + kMaxBurst);
        bursts_.emplace_back(packets.begin() + static_cast<std::ptrdiff_t>(from),
                             packets.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

std::vector<wire::Packet> SendPacer::release(std::int64_t nowMs)
{
    if (bursts_.empty() || nowMs < quietUntil_)
        return {};
    std::vector<wire::Packet> burst = std::move(bursts_.front());
    bursts_.pop_front();
    quietUntil_ = nowMs + static_cast<std::int64_t>(burst.size() + 2) * kTickMs;
    released_ += burst.size();
    return burst;
}

} // namespace quorral::server::session

/*
 * Queues outgoing packets in bursts and releases at most one burst per call, spacing bursts by a
 * quiet time that earned slack can shorten. queue splits each call's packets into bursts of at
 * most kMaxBurst. Before that, a departure may cancel the same player's still-queued arrival,
 * along with its Ready and Said news. release hands out the oldest burst once quietUntil_ has
 * passed.
 */
#include "session/send_pacer.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace quorral::server::session {

namespace {

using Kind = PlayerNews::Kind;

// Where a departing player's arrival sits among the queued packets, looked
// for from the newest back.
struct Place {
  // Points into the event being built or into a queued burst; used only within one cancelArrival
  // call.
  std::vector<QueuedPacket>* burst = nullptr;
  std::size_t index = 0;
};

bool aboutPlayer(const QueuedPacket& queued, const std::string& account) {
  // Only Ready and Said news are dropped along with an arrival; other kinds about the player stay.
  return queued.news.account == account &&
         (queued.news.kind == Kind::Ready || queued.news.kind == Kind::Said);
}

}  // namespace

void SendPacer::queue(std::vector<wire::Packet> packets) {
  std::vector<QueuedPacket> plain;
  plain.reserve(packets.size());
  for (wire::Packet& packet : packets) plain.push_back({std::move(packet), {}});
  queue(std::move(plain));
}

void SendPacer::queue(std::vector<QueuedPacket> packets) {
  // Counts every packet offered, including departures dropped below.
  queued_ += packets.size();
  std::vector<QueuedPacket> event;
  event.reserve(packets.size());
  for (QueuedPacket& queued : packets) {
    if (queued.news.kind == Kind::Departure && cancelArrival(event, queued.news.account)) {
      // The departure itself is dropped along with the arrival it cancelled.
      ++dropped_;
      continue;
    }
    event.push_back(std::move(queued));
  }
  // Were kMaxBurst 10, 25 packets would become bursts of 10, 10 and 5.
  for (std::size_t from = 0; from < event.size(); from += kMaxBurst) {
    const std::size_t to = std::min(event.size(), from + kMaxBurst);
    bursts_.emplace_back(std::make_move_iterator(event.begin() + static_cast<std::ptrdiff_t>(from)),
                         std::make_move_iterator(event.begin() + static_cast<std::ptrdiff_t>(to)));
  }
}

bool SendPacer::cancelArrival(std::vector<QueuedPacket>& event, const std::string& account) {
  // Newest first: the event being queued, then the bursts still waiting.
  std::vector<std::vector<QueuedPacket>*> newestFirst{&event};
  for (auto burst = bursts_.rbegin(); burst != bursts_.rend(); ++burst)
    newestFirst.push_back(&*burst);

  std::optional<Place> arrival;
  for (std::vector<QueuedPacket>* burst : newestFirst) {
    for (std::size_t i = burst->size(); i-- > 0;) {
      const PlayerNews& news = (*burst)[i].news;
      // Something the client must see in order (a deal, a refusal) may
      // depend on the player having arrived.
      if (news.kind == Kind::None) return false;
      if (news.kind == Kind::Arrival && news.account == account) {
        arrival = Place{burst, i};
        break;
      }
    }
    if (arrival) break;
  }
  if (!arrival) return false;

  // Everything about the player from its arrival on goes.
  bool reached = false;
  // Oldest first from the arrival's burst on: the arrival is erased, then the Ready and Said news
  // after it, in that burst and in every newer one.
  for (auto burst = newestFirst.rbegin(); burst != newestFirst.rend(); ++burst) {
    std::vector<QueuedPacket>& packets = **burst;
    std::size_t from = 0;
    if (!reached) {
      if (*burst != arrival->burst) continue;
      reached = true;
      from = arrival->index;
      packets.erase(packets.begin() + static_cast<std::ptrdiff_t>(from));
      ++dropped_;
    }
    const auto gone =
        std::remove_if(packets.begin() + static_cast<std::ptrdiff_t>(from), packets.end(),
                       [&](const QueuedPacket& q) { return aboutPlayer(q, account); });
    dropped_ += static_cast<std::uint64_t>(std::distance(gone, packets.end()));
    packets.erase(gone, packets.end());
  }
  // A burst emptied this way must not reach release as an empty burst.
  std::erase_if(bursts_, [](const std::vector<QueuedPacket>& burst) { return burst.empty(); });
  return true;
}

std::vector<wire::Packet> SendPacer::release(std::int64_t nowMs) {
  if (bursts_.empty() || nowMs < quietUntil_) return {};
  std::vector<QueuedPacket> burst = std::move(bursts_.front());
  bursts_.pop_front();
  // Skipped while quietUntil_ holds the lowest int64, so the subtraction cannot overflow;
  // otherwise the time waited past quietUntil_ is credited, capped at kAheadAllowanceMs.
  if (quietUntil_ != std::numeric_limits<std::int64_t>::min())
    ahead_ = std::min(kAheadAllowanceMs, ahead_ + (nowMs - quietUntil_));
  const std::int64_t quick = quickQuietMs(burst.size());
  const std::int64_t paced = quietMs(burst.size());
  // Say paced is 300 and quick is 100. With ahead_ at 250, the burst spends 200, leaving 50, and
  // the next burst may follow after 100 ms. With ahead_ at 150, it waits the full 300.
  if (ahead_ >= paced - quick) {
    ahead_ -= paced - quick;
    quietUntil_ = nowMs + quick;
  } else {
    quietUntil_ = nowMs + paced;
  }
  released_ += burst.size();
  std::vector<wire::Packet> packets;
  packets.reserve(burst.size());
  for (QueuedPacket& queued : burst) packets.push_back(std::move(queued.packet));
  return packets;
}

}  // namespace quorral::server::session

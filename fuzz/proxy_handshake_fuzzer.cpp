// The SOCKS5 handshake fed any replies: the client launches through a proxy, and once it
// has written its greeting the input arrives in pieces, 5 ms apart, whatever the client
// writes meanwhile. The first byte's low bit chooses a proxy with a user name and
// password or one without; then each piece is a length byte (1..16 bytes follow) and its
// bytes. What follows an accepted CONNECT reply goes to the game's receive path. A
// refused or broken handshake ends with the proxy's notice, a correct end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/client_core.h"
#include "fake_platform.h"

namespace {

const quorral::Text kWithPassword =
    u"alice$s3cret-token$10.0.0.7$300$Quorral 1号房$5$proxy.example$1080$puser$ppass$0$$$";
const quorral::Text kWithout =
    u"alice$s3cret-token$game.example$24680$Quorral 1号房$5$127.0.0.1$1080$$$0$$$";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  quorral::testing::FakePlatform platform;
  quorral::ClientCore core(platform);
  platform.attach(core);
  platform.addWindow(u"Harrowmere");
  platform.commandLineText = data[0] % 2 == 0 ? kWithPassword : kWithout;
  core.onLoad();
  for (int i = 0; i < 200 && platform.sent.empty() && !core.ended(); ++i) platform.runFor(5);

  std::int64_t at = platform.now();
  for (std::size_t next = 1; next < size;) {
    const std::size_t length = std::min<std::size_t>(data[next] % 16 + 1, size - next - 1);
    ++next;
    if (length == 0) break;
    platform.serverSends(at += 5, std::vector<std::uint8_t>(data + next, data + next + length));
    next += length;
  }
  platform.runUntil(at + 1);
  // The login's turn and the first pump ticks after the tunnel.
  platform.runFor(500);
  return 0;
}

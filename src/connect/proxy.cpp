#include "connect/proxy.h"

#include "connect/connect_context.h"

namespace quorral {

// The SOCKS5 handshake is not built yet: say so instead of waiting for nothing.
void ConnectViaProxy(ConnectContext& ctx) {
  ctx.MainForm.Sysmsg[0].addRow(u"暂不支持代理服务器连接。");
}

void HandleProxyBytes(ConnectContext&, std::span<const std::uint8_t>) {}

}  // namespace quorral

#pragma once

#include "session/session_host.h"

#include <QTcpServer>

#include <cstdint>
#include <string>

class QTcpSocket;

namespace quorral::server::net {

// The only place that knows about sockets: it accepts connections, hands
// their bytes to the SessionHost and carries out what it answers. No
// protocol decision is made here.
class TcpFrontEnd {
public:
    TcpFrontEnd(session::SessionHost& host, session::LogSink log);

    // On failure, error says why (address in use, not a local address, ...).
    bool listen(const std::string& address, std::uint16_t port, std::string& error);
    std::uint16_t port() const;

private:
    void acceptPending();
    void readFrom(QTcpSocket* socket, session::ConnectionId id);

    session::SessionHost& host_;
    session::LogSink log_;
    QTcpServer server_;
};

} // namespace quorral::server::net

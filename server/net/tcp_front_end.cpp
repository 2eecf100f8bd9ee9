#include "net/tcp_front_end.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <span>
#include <utility>

namespace quorral::server::net {

TcpFrontEnd::TcpFrontEnd(session::SessionHost& host, session::LogSink log)
    : host_(host), log_(std::move(log))
{
    // A system proxy setting must never reroute a server socket.
    server_.setProxy(QNetworkProxy::NoProxy);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_,
                     [this] { acceptPending(); });
}

bool TcpFrontEnd::listen(const std::string& address, std::uint16_t port, std::string& error)
{
    if (server_.listen(QHostAddress(QString::fromStdString(address)), port))
        return true;
    error = server_.errorString().toStdString();
    return false;
}

std::uint16_t TcpFrontEnd::port() const
{
    return server_.serverPort();
}

void TcpFrontEnd::acceptPending()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        const std::string peer = socket->peerAddress().toString().toStdString() + ':'
                                 + std::to_string(socket->peerPort());
        const session::ConnectionId id = host_.open(peer);

        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket, id] { readFrom(socket, id); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [this, socket, id](QAbstractSocket::SocketError code) {
                             // A peer hanging up is normal; disconnected() reports it.
                             if (code != QAbstractSocket::RemoteHostClosedError)
                                 log_("socket conn=" + std::to_string(id) + " error: "
                                      + socket->errorString().toStdString());
                         });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, id] {
            host_.close(id);
            socket->deleteLater();
        });
        // Bytes may have arrived with the connection itself.
        if (socket->bytesAvailable() > 0)
            readFrom(socket, id);
    }
}

void TcpFrontEnd::readFrom(QTcpSocket* socket, session::ConnectionId id)
{
    const QByteArray data = socket->readAll();
    const session::Delivery delivery = host_.receive(
        id, std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                      static_cast<std::size_t>(data.size())));
    for (const wire::Packet& packet : delivery.packets)
        socket->write(reinterpret_cast<const char*>(packet.bytes().data()),
                      static_cast<qint64>(packet.bytes().size()));
    // disconnectFromHost() sends what is queued before closing, so the
    // refusal reaches the client first.
    if (delivery.close)
        socket->disconnectFromHost();
}

} // namespace quorral::server::net

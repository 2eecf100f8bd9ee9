#include "net/tcp_front_end.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <span>
#include <utility>

namespace quorral::server::net {

namespace {
// The client's pump tick: finer time would not change what the pacing allows.
constexpr int kTickMs = 50;
}  // namespace

TcpFrontEnd::TcpFrontEnd(session::LogSink log) : log_(std::move(log)) {
  // A system proxy setting must never reroute a server socket.
  server_.setProxy(QNetworkProxy::NoProxy);
}

void TcpFrontEnd::serve(hall::TableHall& host) {
  host_ = &host;
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { acceptPending(); });
  clock_.start();
  ticker_.setInterval(kTickMs);
  QObject::connect(&ticker_, &QTimer::timeout, &ticker_, [this] { tick(); });
  ticker_.start();
  acceptPending();
}

bool TcpFrontEnd::listen(const std::string& address, std::uint16_t port, std::string& error) {
  if (server_.listen(QHostAddress(QString::fromStdString(address)), port)) return true;
  error = server_.errorString().toStdString();
  return false;
}

std::uint16_t TcpFrontEnd::port() const {
  return server_.serverPort();
}

void TcpFrontEnd::acceptPending() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    const std::string peer =
        socket->peerAddress().toString().toStdString() + ':' + std::to_string(socket->peerPort());
    const session::ConnectionId id = host_->open(peer);
    sockets_[id] = socket;

    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                     [this, socket, id] { readFrom(socket, id); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [this, socket, id](QAbstractSocket::SocketError code) {
                       // A peer hanging up is normal; disconnected() reports it.
                       if (code != QAbstractSocket::RemoteHostClosedError)
                         log_("socket conn=" + std::to_string(id) +
                              " error: " + socket->errorString().toStdString());
                     });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, id] {
      sockets_.erase(id);
      host_->close(id);
      socket->deleteLater();
    });
    // Bytes may have arrived with the connection itself.
    if (socket->bytesAvailable() > 0) readFrom(socket, id);
  }
}

void TcpFrontEnd::readFrom(QTcpSocket* socket, session::ConnectionId id) {
  const QByteArray data = socket->readAll();
  // The session sees the time before the bytes, so what they cause is
  // paced from now.
  carryOut(host_->advance(clock_.elapsed()));
  carryOut(host_->receive(id, std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                        static_cast<std::size_t>(data.size()))));
}

void TcpFrontEnd::runAdmin(const std::string& line) {
  carryOut(host_->advance(clock_.elapsed()));
  carryOut(host_->admin(line));
}

void TcpFrontEnd::tick() {
  carryOut(host_->advance(clock_.elapsed()));
}

void TcpFrontEnd::carryOut(const session::Outcome& outcome) {
  for (const session::Send& send : outcome.sends) {
    const auto found = sockets_.find(send.to);
    // The peer may have gone between the decision and now.
    if (found == sockets_.end()) continue;
    found->second->write(reinterpret_cast<const char*>(send.packet.bytes().data()),
                         static_cast<qint64>(send.packet.bytes().size()));
  }
  // disconnectFromHost() sends what is queued before closing, so a refusal
  // reaches the client first.
  for (const session::ConnectionId id : outcome.closes)
    if (const auto found = sockets_.find(id); found != sockets_.end())
      found->second->disconnectFromHost();
  // A reset: what was written reaches the kernel first, then closing with
  // a zero linger drops whatever it still holds and sends RST.
  for (const session::ConnectionId id : outcome.resets) {
    const auto found = sockets_.find(id);
    if (found == sockets_.end()) continue;
    QTcpSocket* socket = found->second;
    socket->flush();
    const linger abrupt{1, 0};
    if (::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt,
                     sizeof abrupt) != 0)
      log_("socket conn=" + std::to_string(id) + " error: SO_LINGER could not be set");
    socket->abort();
  }
}

}  // namespace quorral::server::net

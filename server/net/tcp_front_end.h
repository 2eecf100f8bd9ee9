#pragma once
// Qt: the sockets and the real clock, feeding the tables and carrying out
// what they answer.

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <map>
#include <string>

#include "hall/table_hall.h"

class QTcpSocket;

namespace quorral::server::net {

// The only place that knows about sockets and the real clock: it accepts
// connections, hands their bytes and the time to the TableHall and carries
// out what it answers, on whichever connection it names. No protocol
// decision is made here.
class TcpFrontEnd {
 public:
  explicit TcpFrontEnd(session::LogSink log);

  // On failure, error says why (address in use, not a local address, ...).
  bool listen(const std::string& address, std::uint16_t port, std::string& error);
  std::uint16_t port() const;
  // From now on connections are taken and the clock runs. Until then they
  // wait in the listening queue: the tables may need the port to open.
  void serve(hall::TableHall& host);
  // An operator's console line, carried out like any other input.
  void runAdmin(const std::string& line);

 private:
  void acceptPending();
  void readFrom(QTcpSocket* socket, session::ConnectionId id);
  void tick();
  void carryOut(const session::Outcome& outcome);

  hall::TableHall* host_ = nullptr;
  session::LogSink log_;
  QTcpServer server_;
  std::map<session::ConnectionId, QTcpSocket*> sockets_;
  QElapsedTimer clock_;
  QTimer ticker_;
};

}  // namespace quorral::server::net

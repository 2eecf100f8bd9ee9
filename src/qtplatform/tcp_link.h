#pragma once
// The table's TCP connection on a plain non-blocking socket that the event loop watches
// through socket notifiers. It behaves as a buffered QTcpSocket does for the client (a
// name looked up without blocking, each address tried in turn, bytes that the system
// does not take at once sent when the socket can take them), without Qt Network and the
// libraries it brings into the process. Numeric addresses connect at once; a name is
// looked up on a thread of its own, and a result that comes after the link was closed
// or pointed elsewhere is dropped.
#include <sys/socket.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quorral {

class TcpLink {
 public:
  enum class State { Unconnected, LookingUp, Connecting, Connected };
  // One address of the host, as the resolver gave it.
  struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = 0;
  };

  TcpLink();
  ~TcpLink();
  TcpLink(const TcpLink&) = delete;
  TcpLink& operator=(const TcpLink&) = delete;

  // Drops the connection there is and starts a new one.
  void connectTo(const std::string& host, std::uint16_t port);
  // Closes at once, dropping what was not sent or not taken yet; reports nothing.
  void abort();
  // Hands the system as much of the unsent bytes as it takes without waiting.
  void flush();
  // Queues bytes on a connected link and sends what the system takes now.
  void write(std::span<const std::uint8_t> bytes);

  bool hasReceived() const { return !received_.empty(); }
  std::vector<std::uint8_t> takeReceived();

  State state() const { return state_; }
  // True when the last connection failed or went down by an error: a refusal, a time-out,
  // a name not found. A close or reset by the peer is its orderly end, as for Qt.
  bool failed() const { return failed_; }

  // New bytes wait in takeReceived(). Not called again while a call of it runs: what
  // arrives meanwhile is kept for the caller's loop to pick up.
  std::function<void()> onReadyRead;
  // A connected link went down (the peer closed it, or an error), never by abort().
  std::function<void()> onDisconnected;

  // How long one address may take to answer a connection before the next is tried.
  static constexpr int kConnectTimeoutMs = 30000;

 private:
  struct Lookup;

  void startConnecting(std::vector<Address> addresses);
  void connectNext();
  void onLookupDone();
  void onReadable();
  void onWritable();
  void established();
  void goDown(bool failed);
  void closeSocket();
  void cancelLookup();

  State state_ = State::Unconnected;
  bool failed_ = false;
  int fd_ = -1;
  std::string service_;
  std::vector<Address> addresses_;
  std::size_t nextAddress_ = 0;
  std::shared_ptr<Lookup> lookup_;
  QSocketNotifier lookupNotifier_{QSocketNotifier::Read};
  QSocketNotifier readNotifier_{QSocketNotifier::Read};
  QSocketNotifier writeNotifier_{QSocketNotifier::Write};
  QTimer connectTimer_;
  std::vector<std::uint8_t> received_;
  std::vector<std::uint8_t> unsent_;
  bool reporting_ = false;  // inside onReadyRead
};

}  // namespace quorral

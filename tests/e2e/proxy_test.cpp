// The table through a real SOCKS5 proxy: the lobby starts the client with proxy type 5,
// the client greets the proxy, authenticates when the proxy asks for a user name and
// password, has it connect to the server, and logs in and is seated through the tunnel.
// Two proxies that answer differently: microsocks (one reply per read, a fixed-size
// CONNECT reply), which checks a user name and password of its own, and Dante's danted,
// which chooses no authentication from the client's offer. danted's user-name method
// would check an account of the system's password database, and a test suite adds no
// accounts and sets no passwords on the machine it runs on: the password cases run
// against microsocks. A wrong password stops at the proxy: the server never sees a
// connection. Runs under its own Xvfb and openbox, like the other end-to-end tests.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "desktop.h"

namespace quorral::testing {
namespace {

// A loopback port nobody listens on now; the proxy takes it a moment later.
quint16 freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  quint16 port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool acceptsConnections(quint16 port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

QString findProgram(const QString& name) {
  // danted lives in sbin, which a user's PATH may leave out.
  QString path = QStandardPaths::findExecutable(name);
  if (path.isEmpty())
    path = QStandardPaths::findExecutable(name,
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  return path;
}

QString randomSecret() {
  return QStringLiteral("Pw-%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                     QLatin1Char('0'));
}

enum class ProxyKind { Microsocks, Dante };

struct ProxyRun {
  const char* name;
  ProxyKind kind;
};

void PrintTo(const ProxyRun& run, std::ostream* os) {
  *os << run.name;
}

class ProxyDesktop : public Desktop, public ::testing::WithParamInterface<ProxyRun> {
 protected:
  void SetUp() override {
    const bool dante = GetParam().kind == ProxyKind::Dante;
    proxyProgram_ = findProgram(dante ? QStringLiteral("danted") : QStringLiteral("microsocks"));
    if (proxyProgram_.isEmpty())
      GTEST_SKIP() << (dante ? "danted (Debian: dante-server)" : "microsocks")
                   << " is not installed; scripts/setup-debian.sh installs it";
    Desktop::SetUp();
  }

  // The server on a free loopback port; returns the port, or empty.
  QString startServer(const QStringList& extra = {}) {
    return Desktop::startServer(QStringList{QStringLiteral("--dump-login-hex")} + extra, server_,
                                serverLog_);
  }

  // The proxy on a free loopback port; returns its port, or 0 when it did not come up.
  // microsocks accepts `user` with `password` and nothing else; danted asks for neither.
  quint16 startProxy(const QString& user, const QString& password) {
    const quint16 port = freeLoopbackPort();
    if (port == 0) return 0;
    if (GetParam().kind == ProxyKind::Microsocks) {
      proxy_ =
          start(proxyProgram_,
                {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                 QString::number(port), QStringLiteral("-u"), user, QStringLiteral("-P"), password},
                environment_, QProcess::MergedChannels);
    } else {
      const QString config = outputPath(QStringLiteral("danted.conf"));
      QFile file(config);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
      // Run by root (a CI container), it still serves as nobody; run by anyone else it
      // serves as that user.
      const QString users =
          geteuid() == 0 ? QStringLiteral("user.privileged: root\nuser.unprivileged: nobody\n")
                         : QString();
      file.write(QStringLiteral("logoutput: stderr\n"
                                "internal: 127.0.0.1 port = %1\n"
                                "external: 127.0.0.1\n"
                                "clientmethod: none\n"
                                "socksmethod: none\n"
                                "%2"
                                "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                                "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n"
                                "  command: connect\n  socksmethod: none\n  log: connect\n}\n")
                     .arg(port)
                     .arg(users)
                     .toUtf8());
      file.close();
      proxy_ = start(proxyProgram_,
                     {QStringLiteral("-f"), config, QStringLiteral("-p"),
                      outputPath(QStringLiteral("danted.pid"))},
                     environment_, QProcess::MergedChannels);
    }
    if (!waitFor(
            [&] { return acceptsConnections(port) || proxy_->state() == QProcess::NotRunning; }))
      return 0;
    return proxy_->state() == QProcess::Running ? port : 0;
  }

  // The lobby, which starts the client at once with proxy type 5. The password travels in
  // the environment, not on the lobby's command line.
  void startProxiedLobby(const QString& serverPort, quint16 proxyPort, const QString& user,
                         const QString& password) {
    QFile::remove(lobbyMessages());
    auto environment = environment_;
    environment.insert(QStringLiteral("QUORRAL_PROXY_PASSWORD"), password);
    lobby_ = startLobby(
        {QStringLiteral("--autostart"), QStringLiteral("--log"), lobbyMessages(),
         QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         serverPort, QStringLiteral("--user"), QStringLiteral("alice"),
         QStringLiteral("--proxy-type"), QStringLiteral("5"), QStringLiteral("--proxy-host"),
         QStringLiteral("127.0.0.1"), QStringLiteral("--proxy-port"), QString::number(proxyPort),
         QStringLiteral("--proxy-user"), user, QStringLiteral("--client"),
         QStringLiteral(QUORRAL_CLIENT_PATH)},
        environment, QProcess::MergedChannels);
  }

  QString lobbyMessages() const { return outputPath(QStringLiteral("lobby-messages.log")); }

  QStringList messagesHeard() const { return lobbyMessagesIn(lobbyMessages()); }

  // The client offers both methods and has a user name and password to give; danted
  // chooses no authentication, and the client goes on to the CONNECT without them.
  QString user() const { return QStringLiteral("quorral-e2e"); }

  QString proxyProgram_;
  QProcess* server_ = nullptr;
  QProcess* proxy_ = nullptr;
  QProcess* lobby_ = nullptr;
  QString serverLog_;
};

// The proxies that check a user name and password: microsocks.
class PasswordProxyDesktop : public ProxyDesktop {};

TEST_P(ProxyDesktop, LogsInAndIsSeatedThroughTheProxy) {
  const QString serverPort = startServer();
  ASSERT_FALSE(serverPort.isEmpty()) << serverLog_.toStdString();
  const QString password = randomSecret();
  const quint16 proxyPort = startProxy(user(), password);
  ASSERT_NE(proxyPort, 0) << "the proxy did not come up";
  startProxiedLobby(serverPort, proxyPort, user(), password);

  // The login reached the server through the tunnel, and the user was seated with the
  // three computer players.
  const QRegularExpressionMatch login = waitForLine(
      server_, serverLog_, QRegularExpression(QStringLiteral("login-bytes conn=\\d+ (.*)")));
  ASSERT_TRUE(login.hasMatch()) << serverLog_.toStdString();
  EXPECT_TRUE(login.captured(1).contains(QStringLiteral("type=18")))
      << login.captured(1).toStdString();
  EXPECT_TRUE(login.captured(1).contains(QStringLiteral("user-hex=616c696365")))
      << login.captured(1).toStdString();
  ASSERT_TRUE(waitForLine(server_, serverLog_,
                          QRegularExpression(QStringLiteral("(?s)(sent conn=1 PlayerInfo.*){4}")))
                  .hasMatch())
      << serverLog_.toStdString();
  // The proxy made the server's one connection: it logs its connect to the server's port.
  EXPECT_TRUE(serverLog_.contains(QStringLiteral("open conn=1 peer=127.0.0.1")))
      << serverLog_.toStdString();
  EXPECT_FALSE(serverLog_.contains(QStringLiteral("open conn=2"))) << serverLog_.toStdString();
  QString proxyOutput;
  EXPECT_TRUE(
      waitForLine(proxy_, proxyOutput,
                  QRegularExpression(QStringLiteral("127\\.0\\.0\\.1[.:]%1\\b").arg(serverPort)))
          .hasMatch())
      << proxyOutput.toStdString();

  // The lobby heard the tunnel open (771) and, on the proxy path, never the direct
  // connection's 22; the accepted login tells it 771 again.
  QStringList heard;
  EXPECT_TRUE(waitFor([&] {
    heard = messagesHeard();
    return heard.size() >= 2;
  })) << heard.join(u',').toStdString();
  EXPECT_EQ(heard.mid(0, 2), (QStringList{QStringLiteral("771"), QStringLiteral("771")}));

  EXPECT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";
  screenshot(QStringLiteral("proxy/seated-through-%1.png").arg(QString::fromUtf8(GetParam().name)));

  QString lobbyOutput = QString::fromUtf8(lobby_->readAll());
  EXPECT_FALSE(lobbyOutput.contains(password)) << "the proxy password was printed";
  EXPECT_FALSE(serverLog_.contains(password));
  EXPECT_FALSE(lobbyOutput.contains(QStringLiteral("proxy handshake failed")))
      << lobbyOutput.toStdString();
}

TEST_P(PasswordProxyDesktop, WrongPasswordStopsAtTheProxy) {
  const QString serverPort = startServer();
  ASSERT_FALSE(serverPort.isEmpty()) << serverLog_.toStdString();
  const QString password = randomSecret();
  const QString wrong = randomSecret();
  const quint16 proxyPort = startProxy(user(), password);
  ASSERT_NE(proxyPort, 0) << "the proxy did not come up";
  startProxiedLobby(serverPort, proxyPort, user(), wrong);

  // The client says why on its standard error, which it shares with the lobby; the user
  // sees the same line in a box over the table.
  QString lobbyOutput;
  const QRegularExpressionMatch failed =
      waitForLine(lobby_, lobbyOutput,
                  QRegularExpression(QStringLiteral("quorral: proxy handshake failed: ([^\\n]*)")));
  ASSERT_TRUE(failed.hasMatch()) << lobbyOutput.toStdString();
  EXPECT_TRUE(failed.captured(1).contains(QStringLiteral("refused the user name and password")))
      << failed.captured(1).toStdString();
  EXPECT_TRUE(display_->waitForWindow("Quorral")) << "the table window never appeared";
  QThread::msleep(1000);  // the box drawn over the table, for the picture only
  screenshot(QStringLiteral("proxy/wrong-password-%1.png").arg(QString::fromUtf8(GetParam().name)));

  // The proxy never connected anywhere: no connection reached the server, the lobby heard
  // nothing, and neither password was printed.
  QThread::msleep(500);
  serverLog_ += QString::fromUtf8(server_->readAll());
  EXPECT_FALSE(serverLog_.contains(QStringLiteral("open conn="))) << serverLog_.toStdString();
  EXPECT_TRUE(messagesHeard().isEmpty()) << messagesHeard().join(u',').toStdString();
  lobbyOutput += QString::fromUtf8(lobby_->readAll());
  EXPECT_FALSE(lobbyOutput.contains(wrong)) << "the proxy password was printed";
  EXPECT_FALSE(lobbyOutput.contains(password));
}

// A hand played through the proxy: the server resets the link mid-trick, and every
// reconnection attempt runs the whole handshake again, ending with the reconnect request
// instead of the login. The user hands play to the computer after one time-out.
TEST_P(ProxyDesktop, ReconnectsThroughTheProxyAndTheHandIsSettled) {
  const QString serverPort = startServer(
      {QStringLiteral("--computer-delay-ms"), QStringLiteral("150"),
       QStringLiteral("--auto-threshold"), QStringLiteral("1"), QStringLiteral("--seed"),
       QStringLiteral("11"), QStringLiteral("--fault"), QStringLiteral("trick:reset")});
  ASSERT_FALSE(serverPort.isEmpty()) << serverLog_.toStdString();
  const QString password = randomSecret();
  const quint16 proxyPort = startProxy(user(), password);
  ASSERT_NE(proxyPort, 0) << "the proxy did not come up";
  startProxiedLobby(serverPort, proxyPort, user(), password);
  const auto expectLine = [&](const QString& pattern, int limitMs) {
    return waitForLine(server_, serverLog_, QRegularExpression(pattern), limitMs);
  };
  ASSERT_TRUE(seatAndPressStart(server_, serverLog_)) << serverLog_.toStdString();
  ASSERT_TRUE(expectLine(QStringLiteral("fault trick:reset fired conn=1"), 120000).hasMatch())
      << serverLog_.toStdString();
  const QRegularExpressionMatch accepted =
      expectLine(QStringLiteral("reconnect conn=(\\d+) seat=1 [^\\n]*accepted"), 30000);
  ASSERT_TRUE(accepted.hasMatch()) << serverLog_.toStdString();
  // The new connection came through the proxy too, and carried the reconnect request.
  EXPECT_TRUE(serverLog_.contains(
      QStringLiteral("recv conn=%1 Reconnect user=\"alice\"").arg(accepted.captured(1))))
      << serverLog_.toStdString();
  ASSERT_TRUE(
      expectLine(QStringLiteral("sent conn=%1 HandResult").arg(accepted.captured(1)), 240000)
          .hasMatch())
      << serverLog_.toStdString();
  EXPECT_FALSE(serverLog_.contains(password));
}

std::string ProxyName(const ::testing::TestParamInfo<ProxyRun>& info) {
  return info.param.kind == ProxyKind::Dante ? std::string("Dante") : std::string("Microsocks");
}

const ProxyRun kMicrosocks{"microsocks", ProxyKind::Microsocks};
const ProxyRun kDante{"danted", ProxyKind::Dante};

INSTANTIATE_TEST_SUITE_P(Proxies, ProxyDesktop, ::testing::Values(kMicrosocks, kDante), ProxyName);
INSTANTIATE_TEST_SUITE_P(Proxies, PasswordProxyDesktop, ::testing::Values(kMicrosocks), ProxyName);

}  // namespace
}  // namespace quorral::testing

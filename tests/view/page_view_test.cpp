// The advertisement pane against a small HTTP server of the test's own on loopback:
// what loads, what fails, what is refused before any connection, and the outcome as the
// core sees it.
#include "qtplatform/page_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QTextDocument>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "event_loop.h"
#include "qtplatform/page_fetch_module.h"
#include "qtplatform/window_view.h"
#include "sample_table.h"
#include "table/markers.h"

namespace quorral {
namespace {

// Answers GET requests by path; counts connections and remembers every path asked for.
class PageServer {
 public:
  PageServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  bool listening() const { return server_.isListening(); }
  QString url(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2")
        .arg(server_.serverPort())
        .arg(QLatin1String(path));
  }
  quint16 port() const { return server_.serverPort(); }

  int connections = 0;
  std::vector<std::string> paths;

 private:
  void serve(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray path = request.split(' ').value(1);
    pending_.erase(socket);
    paths.push_back(path.toStdString());

    if (path == "/silent") return;  // holds the connection and never answers
    if (path == "/ok") {
      answer(socket, "200 OK", "text/html; charset=utf-8",
             QStringLiteral("<html><body><p>Harrowmere 周末赛</p></body></html>").toUtf8());
    } else if (path == "/gbk") {
      const std::vector<std::uint8_t> bytes = gbk::encode(u"<p>欢迎光临</p>");
      answer(socket, "200 OK", "text/html; charset=GBK",
             QByteArray(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<qsizetype>(bytes.size())));
    } else if (path == "/plain") {
      answer(socket, "200 OK", "text/plain", "<b>not bold</b>");
    } else if (path == "/pictures") {
      answer(socket, "200 OK", "text/html",
             "<p>look</p><img src=\"/pixel.png\"><img src=\"" + url("/pixel2.png").toUtf8() +
                 "\"><img src=\"file:///etc/hostname\">"
                 "<link rel=\"stylesheet\" href=\"/style.css\">");
    } else if (path == "/moved") {
      redirect(socket, "/ok");
    } else if (path == "/to-ftp") {
      redirect(socket, "ftp://127.0.0.1:" + QByteArray::number(server_.serverPort()) + "/ok");
    } else if (path == "/large") {
      answer(socket, "200 OK", "text/html", QByteArray(8000, 'x'));
    } else if (path == "/endless") {
      // No length given: the body runs until the connection closes.
      socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
      socket->write(QByteArray(8000, 'y'));
      socket->flush();
    } else if (path == "/failing") {
      answer(socket, "500 Internal Server Error", "text/html", "<p>broken</p>");
    } else {
      answer(socket, "404 Not Found", "text/html", "<p>no such page</p>");
    }
  }
  static void answer(QTcpSocket* socket, const char* status, const char* type,
                     const QByteArray& body) {
    socket->write("HTTP/1.1 " + QByteArray(status) + "\r\nContent-Type: " + type +
                  "\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
  }
  static void redirect(QTcpSocket* socket, const QByteArray& to) {
    socket->write("HTTP/1.1 302 Found\r\nLocation: " + to +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  std::map<QTcpSocket*, QByteArray> pending_;
};

// A page view with short limits, and the outcomes it reported.
struct Probe {
  Probe() {
    page.setLimits({/*timeoutMs=*/400, /*maxBytes=*/4096, /*maxRedirects=*/3});
    page.onFinished = [this](bool ok) { outcomes.push_back(ok); };
  }
  // Loads and waits for the outcome; then waits a little more to see that it stays one.
  std::optional<bool> load(const QString& address) {
    page.load(address);
    if (!runUntil([&] { return !outcomes.empty(); })) return std::nullopt;
    runFor(50);
    return outcomes.front();
  }
  PageView page;
  std::vector<bool> outcomes;
};

struct LoadCase {
  const char* what;
  const char* path;
  bool ok;
  const char* shows;  // text the pane shows afterwards
};

TEST(PageView, ReportsEachLoadOnceWithItsOutcome) {
  PageServer server;
  ASSERT_TRUE(server.listening());
  const std::vector<LoadCase> cases = {
      {"a page", "/ok", true, "Harrowmere 周末赛"},
      {"a page in GBK", "/gbk", true, "欢迎光临"},
      {"plain text stays plain", "/plain", true, "<b>not bold</b>"},
      {"a redirect to another page", "/moved", true, "Harrowmere 周末赛"},
      {"a missing page", "/missing", false, ""},
      {"a server error", "/failing", false, ""},
      {"a redirect to another scheme", "/to-ftp", false, ""},
      {"a page over the size cap", "/large", false, ""},
      {"a page over the cap without a length", "/endless", false, ""},
      {"a server that never answers", "/silent", false, ""},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Probe probe;
    const std::optional<bool> ok = probe.load(server.url(c.path));
    ASSERT_TRUE(ok.has_value()) << "no outcome reported";
    EXPECT_EQ(*ok, c.ok);
    EXPECT_EQ(probe.outcomes.size(), 1u);
    EXPECT_EQ(probe.page.toPlainText().trimmed(), QString::fromUtf8(c.shows));
  }
}

TEST(PageView, RefusesOtherSchemesWithoutTouchingTheNetwork) {
  PageServer server;
  ASSERT_TRUE(server.listening());
  const QString port = QString::number(server.port());
  for (const QString& address :
       {QStringLiteral("ftp://127.0.0.1:") + port + QStringLiteral("/ok"),
        QStringLiteral("file:///etc/hostname"), QStringLiteral("javascript:alert(1)"),
        QStringLiteral("http:///ok"), QStringLiteral("not an address")}) {
    SCOPED_TRACE(address.toStdString());
    Probe probe;
    probe.page.load(address);
    // Reported from the event loop, never from inside the call that asked for the page.
    EXPECT_TRUE(probe.outcomes.empty());
    ASSERT_TRUE(runUntil([&] { return !probe.outcomes.empty(); }));
    EXPECT_EQ(probe.outcomes, std::vector<bool>{false});
    EXPECT_TRUE(probe.page.toPlainText().isEmpty());
  }
  EXPECT_EQ(server.connections, 0);
}

TEST(PageView, FetchesNothingThePageRefersTo) {
  PageServer server;
  ASSERT_TRUE(server.listening());
  Probe probe;
  ASSERT_EQ(probe.load(server.url("/pictures")), std::optional<bool>(true));
  runFor(200);
  EXPECT_EQ(server.paths, std::vector<std::string>{"/pictures"});
  EXPECT_TRUE(probe.page.toPlainText().contains(QStringLiteral("look")));

  // Nor does a page get the client to read a file of this machine.
  QTemporaryFile local;
  ASSERT_TRUE(local.open());
  local.write("a local secret");
  local.flush();
  EXPECT_FALSE(probe.page.document()
                   ->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(local.fileName()))
                   .isValid());
}

TEST(PageView, ANewAddressDropsTheLoadUnderWay) {
  PageServer server;
  ASSERT_TRUE(server.listening());
  Probe probe;
  probe.page.load(server.url("/silent"));
  ASSERT_EQ(probe.load(server.url("/ok")), std::optional<bool>(true));
  runFor(600);  // past the first load's time limit: it must not report a failure now
  EXPECT_EQ(probe.outcomes, std::vector<bool>{true});
}

TEST(PageView, WithoutItsFetchModuleALoadFailsAsTheNetworkWould) {
  PageServer server;
  ASSERT_TRUE(server.listening());
  QTemporaryFile notAModule;
  ASSERT_TRUE(notAModule.open());
  notAModule.write("not a library");
  notAModule.flush();
  for (const QString& module : {QStringLiteral("/nonexistent/quorral-page-fetch.so"),
                                notAModule.fileName(), QStringLiteral("quorral-page-fetch.so")}) {
    SCOPED_TRACE(module.toStdString());
    Probe probe;
    probe.page.setFetchModule(module);
    probe.page.load(server.url("/ok"));
    EXPECT_TRUE(probe.outcomes.empty());
    ASSERT_TRUE(runUntil([&] { return !probe.outcomes.empty(); }));
    runFor(50);
    EXPECT_EQ(probe.outcomes, std::vector<bool>{false});
  }
  EXPECT_EQ(server.connections, 0);
  // The module beside the program is the one every other load here goes through.
  EXPECT_TRUE(QFile::exists(pageFetchModulePath()));
}

// The pane of the table window as the core drives it: the login answer names a page, the
// view loads it, and the outcome goes back to the core.
class AdvertisementPane : public ::testing::Test {
 protected:
  AdvertisementPane() {
    // Listens in on the outcomes on their way to the core.
    WindowView& table = client.table();
    table.onPageLoaded = [this, toCore = table.onPageLoaded](const ui::Element& e, bool ok) {
      outcomes.push_back(ok);
      toCore(e, ok);
    };
  }
  void navigate(const QString& address) {
    client.platform().deliver([&] {
      client.core().enter([&] { NavigateAdvertisement(client.ctx(), address.toStdString()); });
    });
  }
  bool loaded() {
    if (!runUntil([&] { return !outcomes.empty(); })) return false;
    runFor(50);
    return true;
  }
  PageView* page() { return client.table().pageView(client.ctx().MainForm.WebBrowser1); }

  PageServer server;
  SampleTable client{{1024, 768}};
  std::vector<bool> outcomes;
};

TEST_F(AdvertisementPane, PageThatLoadsIsShownOverTheCornerPicture) {
  ASSERT_TRUE(server.listening());
  navigate(server.url("/ok"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  const ui::Element& pane = client.ctx().MainForm.WebBrowser1;
  EXPECT_FALSE(client.ctx().table.pageError);
  EXPECT_TRUE(pane.visible);
  ASSERT_NE(page(), nullptr);
  EXPECT_TRUE(page()->isVisible());
  EXPECT_EQ(QRectF(page()->geometry()), client.table().windowRect(pane));
  EXPECT_TRUE(page()->toPlainText().contains(QStringLiteral("周末赛")));
}

TEST_F(AdvertisementPane, PageThatFailsHidesThePaneAndSetsThePageError) {
  ASSERT_TRUE(server.listening());
  navigate(server.url("/missing"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_TRUE(client.ctx().table.pageError);
  EXPECT_FALSE(client.ctx().MainForm.WebBrowser1.visible);
  ASSERT_NE(page(), nullptr);
  EXPECT_FALSE(page()->isVisible());
}

}  // namespace
}  // namespace quorral

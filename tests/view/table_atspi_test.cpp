// What Orca reads of the table, over AT-SPI itself: an Xvfb and a D-Bus session of the
// test's own, Qt's accessibility bridge on, the sample hand at the user's turn, and the
// tree walked over the accessibility bus as a screen reader walks it (role names, names,
// states), from the registry's list of applications down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "event_loop.h"
#include "sample_table.h"
#include "x_display.h"

namespace quorral {
namespace {

std::string missingProgram;  // the tests are skipped
std::string setupProblem;    // the tests fail

constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
constexpr int kStateSelected = 23;  // bits of AT-SPI's state set
constexpr int kStateSensitive = 24;

struct Node {
  QString service;
  QString path;
};

struct Heard {
  std::string role, name;
  bool selected = false, sensitive = false;
  int depth = 0;
};

class Walker {
 public:
  explicit Walker(QDBusConnection bus) : bus_(std::move(bus)) {}

  // The reply of a call, waited for with the event loop running: the bridge answering it
  // lives in this process.
  QDBusMessage call(const Node& node, const QString& iface, const QString& method,
                    const QVariantList& args = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, iface, method);
    message.setArguments(args);
    return bus_.call(message, QDBus::BlockWithGui, 5000);
  }
  std::vector<Node> children(const Node& node) {
    std::vector<Node> out;
    const QDBusMessage reply = call(node, kAccessible, "GetChildren");
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
      Node child;
      arg.beginStructure();
      arg >> child.service >> child.path;
      arg.endStructure();
      out.push_back(child);
    }
    arg.endArray();
    return out;
  }
  std::string name(const Node& node) {
    const QDBusMessage reply = call(node, "org.freedesktop.DBus.Properties", "Get",
                                    {QString(kAccessible), QString("Name")});
    if (reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString().toStdString();
  }
  std::string role(const Node& node) {
    const QDBusMessage reply = call(node, kAccessible, "GetRoleName");
    return reply.arguments().isEmpty() ? std::string()
                                       : reply.arguments().at(0).toString().toStdString();
  }
  std::vector<quint32> states(const Node& node) {
    const QDBusMessage reply = call(node, kAccessible, "GetState");
    std::vector<quint32> out;
    if (reply.arguments().isEmpty()) return out;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
      quint32 word = 0;
      arg >> word;
      out.push_back(word);
    }
    arg.endArray();
    return out;
  }
  void walk(const Node& node, int depth, std::vector<Heard>& out) {
    for (const Node& child : children(node)) {
      Heard heard{role(child), name(child)};
      const std::vector<quint32> bits = states(child);
      if (!bits.empty()) {
        heard.selected = (bits[0] >> kStateSelected) & 1;
        heard.sensitive = (bits[0] >> kStateSensitive) & 1;
      }
      heard.depth = depth;
      out.push_back(heard);
      if (depth < 4) walk(child, depth + 1, out);
    }
  }

 private:
  QDBusConnection bus_;
};

TEST(TableOverAtSpi, OrcaFindsTheClockTheButtonsAndTheHandWithItsSelection) {
  if (!missingProgram.empty()) GTEST_SKIP() << missingProgram << " is not installed";
  ASSERT_TRUE(setupProblem.empty()) << setupProblem;

  SampleTable client{{1280, 1024}};
  client.deal();
  client.ctx().session.playClockRunning = true;  // the user's turn
  client.windows().sync();
  ASSERT_TRUE(runUntil([&] { return client.table().windowHandle()->isExposed(); }));
  // The accessibility bus, from the session's launcher, which this first question starts
  // (as a desktop session starts it for Orca); Qt's bridge sees it appear and connects.
  QDBusMessage ask =
      QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  const QDBusMessage address = QDBusConnection::sessionBus().call(ask, QDBus::BlockWithGui, 5000);
  ASSERT_EQ(address.type(), QDBusMessage::ReplyMessage) << address.errorMessage().toStdString();
  QDBusConnection a11y =
      QDBusConnection::connectToBus(address.arguments().at(0).toString(), "walker");
  ASSERT_TRUE(a11y.isConnected());
  ASSERT_TRUE(runUntil([] { return QAccessible::isActive(); }, 15000))
      << "Qt's AT-SPI bridge did not come up";
  client.windows().sync();

  Walker walker(a11y);

  // This client among the registry's applications (the bridge embeds itself at start).
  const Node registry{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
  std::vector<Node> apps;
  ASSERT_TRUE(runUntil([&] {
    apps = walker.children(registry);
    return !apps.empty();
  }));
  std::vector<Heard> tree;
  for (const Node& app : apps) walker.walk(app, 1, tree);
  for (const Heard& h : tree)
    std::cout << std::string(static_cast<std::size_t>(h.depth) * 2, ' ') << h.role << " \""
              << h.name << "\"" << (h.selected ? " [selected]" : "")
              << (h.sensitive ? "" : " [insensitive]") << "\n";

  const auto find = [&](const std::string& role, const std::string& name) -> const Heard* {
    for (const Heard& h : tree)
      if (h.role == role && h.name == name) return &h;
    return nullptr;
  };
  for (const char* button : {"出牌", "提示"}) {
    const Heard* found = find("push button", button);
    ASSERT_NE(found, nullptr) << button;
    EXPECT_TRUE(found->sensitive) << button;
  }
  const Heard* start = find("push button", "开始, 不可用");
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(start->sensitive);
  EXPECT_NE(find("list", "手牌"), nullptr);
  const Heard* picked = find("list item", "梅花9, 已选中");
  ASSERT_NE(picked, nullptr);
  EXPECT_TRUE(picked->selected);
  const Heard* other = find("list item", "梅花5");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->selected);
  EXPECT_NE(find("label", "出牌 15秒"), nullptr);
  EXPECT_NE(find("label", "林小燕：这把打得好！"), nullptr);

  // A second off the clock and the hint button gone reach the bus as they are reported:
  // the next walk hears the new seconds and no hint button.
  client.ctx().MainForm.Number.text = u"14";
  client.ctx().MainForm.Operation[1].visible = false;
  client.windows().sync();
  runFor(100);
  tree.clear();
  for (const Node& app : apps) walker.walk(app, 1, tree);
  EXPECT_NE(find("label", "出牌 14秒"), nullptr);
  EXPECT_EQ(find("label", "出牌 15秒"), nullptr);
  EXPECT_EQ(find("push button", "提示"), nullptr);
  EXPECT_NE(find("push button", "出牌"), nullptr);
}

}  // namespace
}  // namespace quorral

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  using quorral::testing::onPath;
  quorral::missingProgram = quorral::testing::XDisplay::missingProgram();
  for (const char* program : {"dbus-daemon"})
    if (quorral::missingProgram.empty() && !onPath(program)) quorral::missingProgram = program;
  if (quorral::missingProgram.empty() && access("/usr/libexec/at-spi-bus-launcher", X_OK) != 0)
    quorral::missingProgram = "at-spi-bus-launcher (at-spi2-core)";
  if (!quorral::missingProgram.empty()) return RUN_ALL_TESTS();

  quorral::testing::XDisplay display(1280, 1024);
  quorral::setupProblem = display.problem();
  if (!display.ready()) return RUN_ALL_TESTS();

  // A session bus of this test's own; it starts the accessibility bus when asked for it.
  // What the bus's helpers keep (the accessibility bus's socket, settings) goes to a
  // folder of this run, not to the user's.
  char folderName[] = "/tmp/quorral-atspi-XXXXXX";
  if (mkdtemp(folderName) == nullptr) return 1;
  const std::string folder = folderName;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  const pid_t bus = quorral::testing::startProcess(
      {"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(pipeFds[1])},
      {{"XDG_RUNTIME_DIR", folder},
       {"XDG_CACHE_HOME", folder + "/cache"},
       {"XDG_CONFIG_HOME", folder + "/config"},
       {"GSETTINGS_BACKEND", "memory"}},
      pipeFds[1]);
  close(pipeFds[1]);
  std::string address;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') address += c;
  close(pipeFds[0]);
  if (bus < 0 || address.empty()) quorral::setupProblem = "dbus-daemon gave no address";

  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  setenv("DISPLAY", display.name().c_str(), 1);
  setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  if (bus > 0) quorral::testing::endChildProcess(bus);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return result;
}

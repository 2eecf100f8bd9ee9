// The SOCKS5 handshake on the virtual clock: a scripted proxy answers each request the
// client writes, whole, in pieces, wrongly, or not at all.
#include "connect/proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client_fixture.h"
#include "link/send.h"

namespace quorral::testing {
namespace {

using Bytes_ = std::vector<std::uint8_t>;

// Proxy type 5 to proxy.example:1080 as puser/ppass; the game server is 10.0.0.7:300.
const Text kProxyLine =
    u"alice$s3cret-token$10.0.0.7$300$Quorral 1号房$5$proxy.example$1080$puser$ppass$0$$$";

// The client's greeting under SOCKS version 5, offering two methods: no authentication (0x00) and
// user name and password (0x02).
const Bytes_ kGreeting{0x05, 0x02, 0x00, 0x02};
// The user-and-password request, sub-negotiation version 1: a length byte then the user name, and
// a length byte then the password, both from kProxyLine.
const Bytes_ kAuth{0x01, 5, 'p', 'u', 's', 'e', 'r', 5, 'p', 'p', 'a', 's', 's'};
const Bytes_ kConnect{0x05, 0x01, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x07, 0x01, 0x2C};

// Proxy replies: the method choice, version 5 then the method picked from the greeting.
const Bytes_ kChoosePassword{0x05, 0x02};
const Bytes_ kChooseNone{0x05, 0x00};
const Bytes_ kAuthOk{0x01, 0x00};
// A successful CONNECT reply with an IPv4 bound address; 0x9C,0x40 is port 40000, which the client
// reads but does not use here.
const Bytes_ kConnectOk{0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x9C, 0x40};

// The four lines a failure can show, one per step: the greeting, the password check, the CONNECT,
// and reaching the proxy at all.
const Text kGreetingFailed = u"请求代理失败！";
const Text kAuthFailed = u"代理服务器用户验证失败！";
const Text kConnectFailed = u"通过代理连接主站失败！";
const Text kProxyUnreachable = u"连接代理服务器失败！";

// Drives the client through the fake platform's virtual clock, playing the proxy's side by queuing
// bytes at chosen times.
class ProxyTest : public ClientTest {
 protected:
  // Runs until the client has written its n-th piece to the socket (a request, or the
  // login at the end), at most one second of virtual time.
  bool RunUntilSent(std::size_t n) {
    // Steps of 5 ms, at most 200 of them, give the one-second bound; the loop also stops once the
    // client has ended, so a failed run cannot spin.
    for (int i = 0; i < 200 && platform.sent.size() < n && !core.ended(); ++i) platform.runFor(5);
    return platform.sent.size() >= n;
  }
  // The proxy's answer to the last request, in the given pieces, one read each.
  void Answer(const std::vector<Bytes_>& pieces) {
    // Each piece is queued 5 ms after the previous one, so the client gets it as a separate read;
    // running to one past the last time delivers them all.
    std::int64_t at = platform.now();
    for (const Bytes_& piece : pieces) platform.serverSends(at += 5, piece);
    platform.runUntil(at + 1);
  }
  // Launches through the proxy and answers each request with the next reply.
  void Converse(const std::vector<std::vector<Bytes_>>& replies) {
    // Each reply is sent only after the request it answers has been written, so the client never
    // receives a reply ahead of its request.
    Launch(kProxyLine);
    for (std::size_t i = 0; i < replies.size(); ++i) {
      ASSERT_TRUE(RunUntilSent(i + 1)) << "request " << i + 1 << " never came";
      Answer(replies[i]);
    }
    // The extra 200 ms lets the last reply's outcome settle: the login goes out, or the failure is
    // shown and the socket closed.
    platform.runFor(200);
  }
  // Only the bytes of each write, in order, so comparisons ignore when each piece went out.
  std::vector<Bytes_> Written() const {
    std::vector<Bytes_> written;
    for (const auto& s : platform.sent) written.push_back(s.bytes);
    return written;
  }
  // Built from the session's login packet at the time of the call, so a change to that packet, as
  // with setType below, shows in the result.
  Bytes_ Login() const { return Bytes(ctx.session.LoginPacket); }
  std::vector<Text> BoxTexts() const {
    std::vector<Text> texts;
    for (const auto& box : platform.messageBoxes) texts.push_back(box.text);
    return texts;
  }
  // The tunnel stands: the login went out, the pump runs, the lobby was told.
  void ExpectTunnel() {
    EXPECT_TRUE(ctx.session.HandshakeDone);
    EXPECT_TRUE(platform.timerEnabled(TimerId::TimerBong));
    // Once the tunnel stands, the proxy's reply timer is off and the pump timer carries the link.
    EXPECT_FALSE(platform.timerEnabled(TimerId::TimerProxy));
    EXPECT_EQ(platform.postedMessages(), std::vector<int>{771});
    EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows, std::vector<Text>{u"连接代理服务器成功！"});
    EXPECT_TRUE(ctx.session.g_bLinkWatch);
    EXPECT_TRUE(platform.messageBoxes.empty());
    ASSERT_FALSE(platform.sent.empty());
    EXPECT_EQ(platform.sent.back().bytes, Login());
  }
  // The handshake ended with this line: the socket closed, the pump off, nothing of the
  // game sent, the user told once.
  void ExpectFailure(const Text& line) {
    // A failed handshake is reported to the user but leaves the client running.
    EXPECT_FALSE(core.ended()) << core.endReason();
    EXPECT_FALSE(ctx.session.HandshakeDone);
    EXPECT_EQ(platform.socketState(), SocketState::Closed);
    EXPECT_FALSE(platform.timerEnabled(TimerId::TimerBong));
    EXPECT_FALSE(platform.timerEnabled(TimerId::TimerProxy));
    EXPECT_EQ(BoxTexts(), std::vector<Text>{line});
    // Guarded so that a missing box fails only the check above instead of reading past the end.
    if (!platform.messageBoxes.empty()) EXPECT_EQ(platform.messageBoxes[0].title, u"Quorral");
    EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows, std::vector<Text>{line});
    EXPECT_TRUE(platform.postedMessages().empty());
    // Any written piece of this size counts as a game packet, so the check catches game data
    // leaking into a failed handshake.
    for (const auto& s : platform.sent) EXPECT_NE(s.bytes.size(), 272u) << "a game packet went out";
  }
};

// Launch opens the socket to the proxy's host and port, not to the game server; the greeting waits
// until that connection is up.
TEST_F(ProxyTest, LaunchConnectsToTheProxyAndGreetsItOnceConnected) {
  Launch(kProxyLine);
  EXPECT_EQ(platform.connectHost, "proxy.example");
  EXPECT_EQ(platform.connectPort, 1080);
  EXPECT_FALSE(ctx.session.HandshakeDone);
  EXPECT_FALSE(ctx.session.g_bConnecting);
  EXPECT_FALSE(platform.timerEnabled(TimerId::TimerBong));
  EXPECT_TRUE(ctx.MainForm.visible) << "the table shows while the proxy is reached";
  ASSERT_TRUE(RunUntilSent(1));
  EXPECT_EQ(Written(), std::vector<Bytes_>{kGreeting});
  EXPECT_EQ(ctx.proxy.ProxyStep, 2);
  EXPECT_TRUE(ctx.session.g_bAwaitingLogin);
  EXPECT_TRUE(platform.posted.empty()) << "the lobby hears of the tunnel, not of the proxy";
}

// Whole conversations: what the proxy answers to each request, in pieces, and what comes
// of it.
struct Conversation {
  const char* name;
  std::vector<std::vector<Bytes_>> replies;  // per request, the pieces of the answer
  // Each entry is one write the client should make; an empty entry marks the login packet, whose
  // bytes are known only once the fixture's context exists.
  std::vector<Bytes_> written;               // every request, then the login when it opens
  Text failure;                              // the line shown, or empty when the tunnel opens
};

// Lets gtest print a failing parameter by its name instead of dumping every byte vector.
void PrintTo(const Conversation& c, std::ostream* os) {
  *os << c.name;
}

class ProxyConversation : public ProxyTest, public ::testing::WithParamInterface<Conversation> {};

// Empty works as a marker because the client never writes an empty request.
const Bytes_ kLoginMark{};  // stands for the login packet in `written`

TEST_P(ProxyConversation, EndsAsTheRepliesDecide) {
  const Conversation& c = GetParam();
  Converse(c.replies);
  std::vector<Bytes_> expected = c.written;
  // The markers are swapped for the real login bytes here, where the fixture's context exists.
  for (Bytes_& bytes : expected)
    if (bytes.empty()) bytes = Login();
  EXPECT_EQ(Written(), expected);
  if (c.failure.empty()) {
    ExpectTunnel();
  } else {
    ExpectFailure(c.failure);
  }
}

// A CONNECT reply with an all-zero IPv4 bound address and port, so only the status byte differs
// between cases.
Bytes_ ConnectReply(std::uint8_t status) {
  return {0x05, status, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
}

// Replies may arrive split across reads, and the bound address may come as IPv4 (type 0x01), a
// name with a length byte (0x03) or IPv6 (0x04); the port follows in every form, e.g. 0x1F,0x90 =
// 8080. A reply with a wrong version, an unknown method or address type, a zero-length name, or
// bytes beyond what the step expects fails that step.
INSTANTIATE_TEST_SUITE_P(
    Proxy, ProxyConversation,
    ::testing::Values(
        Conversation{"PasswordMethod",
                     {{kChoosePassword}, {kAuthOk}, {kConnectOk}},
                     {kGreeting, kAuth, kConnect, kLoginMark},
                     {}},
        Conversation{"NoAuthenticationSkipsThePassword",
                     {{kChooseNone}, {kConnectOk}},
                     {kGreeting, kConnect, kLoginMark},
                     {}},
        Conversation{"RepliesSplitIntoSingleBytes",
                     {{{0x05}, {0x02}},
                      {{0x01}, {0x00}},
                      {{0x05}, {0x00, 0x00}, {0x01, 1, 2}, {3, 4, 0x1F, 0x90}}},
                     {kGreeting, kAuth, kConnect, kLoginMark},
                     {}},
        Conversation{"BoundAddressAsAHostName",
                     {{kChooseNone},
                      {{0x05, 0x00, 0x00, 0x03, 9, 'l', 'o', 'c', 'a', 'l', 'h', 'o', 's', 't',
                        0x1F, 0x90}}},
                     {kGreeting, kConnect, kLoginMark},
                     {}},
        Conversation{
            "BoundAddressAsAHostNameInPieces",
            {{kChooseNone}, {{0x05, 0x00, 0x00, 0x03}, {4, 'h', 'o'}, {'s', 't', 0x00}, {0x50}}},
            {kGreeting, kConnect, kLoginMark},
            {}},
        Conversation{"BoundAddressIPv6",
                     {{kChooseNone}, {{0x05, 0x00, 0x00, 0x04, 0, 0, 0, 0, 0, 0,    0,
                                       0,    0,    0,    0,    0, 0, 0, 0, 1, 0x1F, 0x90}}},
                     {kGreeting, kConnect, kLoginMark},
                     {}},
        Conversation{"NoAcceptableMethod", {{{0x05, 0xFF}}}, {kGreeting}, kGreetingFailed},
        Conversation{"MethodNotOffered", {{{0x05, 0x01}}}, {kGreeting}, kGreetingFailed},
        Conversation{"NotSocks5", {{{0x04, 0x5A}}}, {kGreeting}, kGreetingFailed},
        Conversation{"WrongVersionRefusedOnItsFirstByte", {{{0x48}}}, {kGreeting}, kGreetingFailed},
        Conversation{
            "MoreThanTheMethodChoice", {{{0x05, 0x02, 0x01}}}, {kGreeting}, kGreetingFailed},
        Conversation{"PasswordRefused",
                     {{kChoosePassword}, {{0x01, 0x01}}},
                     {kGreeting, kAuth},
                     kAuthFailed},
        Conversation{"PasswordStatusOfTheWrongVersion",
                     {{kChoosePassword}, {{0x05, 0x00}}},
                     {kGreeting, kAuth},
                     kAuthFailed},
        Conversation{"MoreThanThePasswordStatus",
                     {{kChoosePassword}, {{0x01, 0x00, 0x05}}},
                     {kGreeting, kAuth},
                     kAuthFailed},
        Conversation{"ConnectReplyOfTheWrongVersion",
                     {{kChooseNone}, {{0x04, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0}}},
                     {kGreeting, kConnect},
                     kConnectFailed},
        Conversation{"ConnectReplyWithAnUnknownAddressType",
                     {{kChooseNone}, {{0x05, 0x00, 0x00, 0x02, 0, 0, 0, 0, 0, 0}}},
                     {kGreeting, kConnect},
                     kConnectFailed},
        Conversation{"ConnectReplyNamingNoHost",
                     {{kChooseNone}, {{0x05, 0x00, 0x00, 0x03, 0, 0x1F, 0x90}}},
                     {kGreeting, kConnect},
                     kConnectFailed}),
    [](const ::testing::TestParamInfo<Conversation>& info) {
      // Each case's name becomes the test's name, so names must be unique and made of identifier
      // characters.
      return std::string(info.param.name);
    });

// Each status from 0x01 to 0x09 gets a fresh client, so one status's failure cannot affect the
// next.
TEST_F(ProxyTest, EveryConnectFailureStatusEndsTheHandshake) {
  for (std::uint8_t status = 0x01; status <= 0x09; ++status) {
    SCOPED_TRACE(int(status));
    LaunchedClient client(ScreenSize{1280, 1024}, kProxyLine);
    client.platform.runUntil(100);  // the greeting is out
    client.platform.serverSends(110, kChooseNone);
    client.platform.runUntil(200);  // the CONNECT is out
    // Exactly the greeting and the CONNECT: the no-authentication choice skips the password
    // request.
    ASSERT_EQ(client.platform.sent.size(), 2u);
    client.platform.serverSends(210, ConnectReply(status));
    client.platform.runUntil(400);
    EXPECT_FALSE(client.ctx.session.HandshakeDone);
    EXPECT_EQ(client.platform.sent.size(), 2u) << "no login after a refused CONNECT";
    ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
    EXPECT_EQ(client.platform.messageBoxes[0].text, kConnectFailed);
    EXPECT_EQ(client.platform.socketState(), SocketState::Closed);
  }
}

// Six of the ten bytes of a CONNECT reply arrive first; the client must hold them and not fail,
// and the remaining four complete it (6 + 4 = 10).
TEST_F(ProxyTest, ShortReplyWaitsForTheRest) {
  Launch(kProxyLine);
  ASSERT_TRUE(RunUntilSent(1));
  Answer({kChooseNone});
  ASSERT_TRUE(RunUntilSent(2));
  Answer({{0x05, 0x00, 0x00, 0x01, 10, 0}});
  platform.runFor(5000);
  EXPECT_FALSE(ctx.session.HandshakeDone);
  EXPECT_EQ(platform.sent.size(), 2u);
  EXPECT_TRUE(platform.messageBoxes.empty());
  Answer({{0, 1, 0x1F, 0x90}});
  ExpectTunnel();
}

// The game server's first packet comes in the same read as the CONNECT reply; the client must take
// only the ten reply bytes and keep the rest for the game.
TEST_F(ProxyTest, BytesAfterTheConnectReplyAreTheGameServersFirstPacket) {
  Launch(kProxyLine);
  ASSERT_TRUE(RunUntilSent(1));
  Answer({kChooseNone});
  ASSERT_TRUE(RunUntilSent(2));
  Bytes_ batch = kConnectOk;
  const Bytes_ loginReply = Bytes(ServerPacket(18, {{15, 1}}));
  batch.insert(batch.end(), loginReply.begin(), loginReply.end());
  Answer({batch});
  ExpectTunnel();
  platform.runFor(200);  // the pump takes the packet from the ring
  EXPECT_TRUE(ctx.session.g_bLoggedIn);
  EXPECT_EQ(ctx.session.SessionTag, 0x0301);
}

// With both fields empty, each length byte is zero: version 1, then 0 for the user and 0 for the
// password.
TEST_F(ProxyTest, EmptyUserNameAndPasswordMakeAThreeByteRequest) {
  Launch(u"alice$pw$10.0.0.7$300$room$5$proxy.example$1080$$$0$$$");
  ASSERT_TRUE(RunUntilSent(1));
  Answer({kChoosePassword});
  ASSERT_TRUE(RunUntilSent(2));
  EXPECT_EQ(platform.sent[1].bytes, (Bytes_{0x01, 0x00, 0x00}));
}

// An address that parses as four dotted numbers from 0 to 255 goes out as IPv4; anything else goes
// out as a name after a length byte, with the port high byte first (24680 = 0x60*256 + 0x68). An
// empty name, or one too long for that byte (256 characters), gives an empty request.
TEST(ProxyConnectRequest, AddressAndPortAsTheProxyReadsThem) {
  const struct {
    std::string address;
    std::uint16_t port;
    Bytes_ request;
  } cases[] = {
      {"10.0.0.7", 300, {0x05, 0x01, 0x00, 0x01, 10, 0, 0, 7, 0x01, 0x2C}},
      {"255.255.255.255", 65535, {0x05, 0x01, 0x00, 0x01, 255, 255, 255, 255, 0xFF, 0xFF}},
      {"127.0.0.1", 24680, {0x05, 0x01, 0x00, 0x01, 127, 0, 0, 1, 0x60, 0x68}},
      // Not an IPv4 address: the proxy resolves the name.
      {"game.local",
       80,
       {0x05, 0x01, 0x00, 0x03, 10, 'g', 'a', 'm', 'e', '.', 'l', 'o', 'c', 'a', 'l', 0, 80}},
      {"1.2.3.256",
       1,
       {0x05, 0x01, 0x00, 0x03, 9, '1', '.', '2', '.', '3', '.', '2', '5', '6', 0, 1}},
      {"1.2.3", 1, {0x05, 0x01, 0x00, 0x03, 5, '1', '.', '2', '.', '3', 0, 1}},
      {"", 1, {}},
      {std::string(256, 'a'), 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ProxyConnectRequest(c.address, c.port), c.request);
  }
}

TEST_F(ProxyTest, ProxyClosingMidHandshakeEndsItWithThatStepsLine) {
  const struct {
    std::size_t afterRequests;
    std::vector<Bytes_> replies;
    Text line;
  } cases[] = {
      {1, {}, kGreetingFailed},
      {2, {kChoosePassword}, kAuthFailed},
      {3, {kChoosePassword, kAuthOk}, kConnectFailed},
      // Half a CONNECT reply, then the close.
      {3, {kChoosePassword, kAuthOk, {0x05, 0x00, 0x00}}, kConnectFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.afterRequests);
    LaunchedClient client(ScreenSize{1280, 1024}, kProxyLine);
    std::size_t answered = 0;
    // Each request is answered as soon as it appears, up to the replies the case provides, until
    // the client has written the given number of requests.
    for (int i = 0; i < 200 && client.platform.sent.size() < c.afterRequests; ++i) {
      client.platform.runFor(5);
      if (client.platform.sent.size() > answered && answered < c.replies.size()) {
        client.platform.serverSends(client.platform.now() + 5, c.replies[answered++]);
      }
    }
    ASSERT_EQ(client.platform.sent.size(), c.afterRequests);
    if (answered < c.replies.size())
      client.platform.serverSends(client.platform.now() + 5, c.replies[answered]);
    // The close comes 10 ms on, after any reply queued at 5 ms, so the client reads that reply
    // before it sees the socket close.
    client.platform.serverCloses(client.platform.now() + 10);
    client.platform.runFor(100);
    EXPECT_FALSE(client.core.ended());
    ASSERT_EQ(client.platform.messageBoxes.size(), 1u);
    EXPECT_EQ(client.platform.messageBoxes[0].text, c.line);
    EXPECT_EQ(client.ctx.MainForm.Sysmsg[0].rows, std::vector<Text>{c.line});
    EXPECT_FALSE(client.platform.timerEnabled(TimerId::TimerProxy));
  }
}

// The limit runs from when the greeting was written: 100 ms before it nothing has happened and the
// socket is still open; 100 ms after it the greeting step fails.
TEST_F(ProxyTest, SilentProxyIsGivenUpAfterTheReplyLimit) {
  Launch(kProxyLine);
  ASSERT_TRUE(RunUntilSent(1));
  const std::int64_t greeted = platform.sent[0].at;
  platform.runUntil(greeted + kProxyReplyLimitMs - 100);
  EXPECT_TRUE(platform.messageBoxes.empty());
  EXPECT_EQ(platform.socketState(), SocketState::Connected);
  platform.runUntil(greeted + kProxyReplyLimitMs + 100);
  ExpectFailure(kGreetingFailed);
}

// Each reply arrives a second inside the limit, so the total wait nears three times the limit; the
// handshake still succeeds, since the limit starts again with each request.
TEST_F(ProxyTest, SlowButSteadyProxyHasTheLimitForEachReply) {
  Launch(kProxyLine);
  ASSERT_TRUE(RunUntilSent(1));
  platform.runFor(kProxyReplyLimitMs - 1000);
  Answer({kChoosePassword});
  ASSERT_TRUE(RunUntilSent(2));
  platform.runFor(kProxyReplyLimitMs - 1000);
  Answer({kAuthOk});
  ASSERT_TRUE(RunUntilSent(3));
  platform.runFor(kProxyReplyLimitMs - 1000);
  Answer({kConnectOk});
  ExpectTunnel();
}

// A refused connection fails at once; one that never answers fails only after the connect limit.
// Neither ever opens, so nothing is written.
TEST(ProxyUnreachable, ShowsItsLineWhenRefusedOrAfterTheConnectLimit) {
  const struct {
    FakePlatform::ServerMode mode;
    std::int64_t runMs;
  } cases[] = {{FakePlatform::ServerMode::Refuses, 200},
               {FakePlatform::ServerMode::NeverAnswers, kProxyConnectLimitMs + 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runMs);
    FakePlatform platform;
    ClientCore core{platform};
    platform.attach(core);
    platform.addWindow(u"Harrowmere");
    platform.serverMode = c.mode;
    platform.commandLineText = kProxyLine;
    core.onLoad();
    platform.runFor(c.runMs);
    EXPECT_FALSE(core.ended());
    EXPECT_TRUE(platform.sent.empty());
    ASSERT_EQ(platform.messageBoxes.size(), 1u);
    EXPECT_EQ(platform.messageBoxes[0].text, kProxyUnreachable);
    EXPECT_EQ(core.context().MainForm.Sysmsg[0].rows, std::vector<Text>{kProxyUnreachable});
    EXPECT_FALSE(platform.timerEnabled(TimerId::TimerProxy));
    // Clearing the awaiting-login flag on this failure is what the message ties to letting the
    // lobby take the user back.
    EXPECT_FALSE(core.context().session.g_bAwaitingLogin) << "the lobby may take the user back";
  }
}

// A kilobyte arrives before the greeting has gone out; the client's buffer overflows, the client
// ends, and the lobby is restored exactly once.
TEST_F(ProxyTest, FloodBeforeTheGreetingOverflowsTheBufferAndEndsTheClient) {
  Launch(kProxyLine);
  platform.serverSends(40, Bytes_(1024, 0x41));  // connected at 30 ms, greeting due at 50 ms
  platform.runFor(100);
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), 1);
}

// A failed handshake, then a fresh ConnectViaProxy: the step counter starts over, all four writes
// follow, and the login carries the type set just before the attempt.
TEST_F(ProxyTest, EveryNewConnectionRunsTheWholeHandshakeAndSendsWhatIsDue) {
  Converse({{kChoosePassword}, {{0x01, 0x01}}});
  ExpectFailure(kAuthFailed);

  // A later attempt (a reconnection) starts afresh and ends with the reconnect request.
  platform.messageBoxes.clear();
  ctx.session.LoginPacket.setType(28);
  const std::size_t before = platform.sent.size();
  ConnectViaProxy(ctx);
  EXPECT_EQ(ctx.proxy.ProxyStep, 0);
  ASSERT_TRUE(RunUntilSent(before + 1));
  Answer({kChoosePassword});
  ASSERT_TRUE(RunUntilSent(before + 2));
  Answer({kAuthOk});
  ASSERT_TRUE(RunUntilSent(before + 3));
  Answer({kConnectOk});
  const auto written = Written();
  ASSERT_EQ(written.size(), before + 4);
  EXPECT_EQ(std::vector<Bytes_>(written.begin() + before, written.end()),
            (std::vector<Bytes_>{kGreeting, kAuth, kConnect, Login()}));
  // The type set by setType(28) shows up in the fourth byte of the login that went out.
  EXPECT_EQ(platform.sent.back().bytes[3], 28);
  EXPECT_TRUE(ctx.session.HandshakeDone);
}

// With the reconnection timer running, a failure writes only the status row; no message box
// interrupts the attempts.
TEST_F(ProxyTest, ReconnectionFailuresShowTheLineButNoBox) {
  ctx.timers.TimerCount.setEnabled(true);  // a reconnection is making its attempts
  Converse({{{0x05, 0xFF}}});
  EXPECT_TRUE(platform.messageBoxes.empty());
  EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows, std::vector<Text>{kGreetingFailed});
  EXPECT_EQ(platform.socketState(), SocketState::Closed);
}

// After the connection is closed and nothing is awaited, the reply limit passing must neither show
// a box nor leave the proxy timer on.
TEST_F(ProxyTest, LeavingTheTableEndsARunningHandshakeQuietly) {
  Launch(kProxyLine);
  ASSERT_TRUE(RunUntilSent(1));
  // What a teardown does to the connection: closed, nothing awaited any more.
  platform.socketClose();
  ctx.session.g_bAwaitingLogin = false;
  platform.runFor(kProxyReplyLimitMs + 1000);
  EXPECT_TRUE(platform.messageBoxes.empty());
  EXPECT_FALSE(platform.timerEnabled(TimerId::TimerProxy));
}

// Even with the pump enabled and a packet queued, only the greeting is written while the handshake
// runs.
TEST_F(ProxyTest, PumpSendsNoGamePacketIntoTheHandshake) {
  Launch(kProxyLine);
  ASSERT_TRUE(RunUntilSent(1));
  // A reconnection keeps the pump running, and the keep-alive queues packets meanwhile.
  ctx.timers.TimerBong.setEnabled(true);
  SendPacket(ctx, ServerPacket(24));
  platform.runFor(200);
  EXPECT_EQ(Written(), std::vector<Bytes_>{kGreeting});
}

// The refusal is logged to stderr, but the password appears in none of the log, the message boxes
// or the status rows.
TEST_F(ProxyTest, PasswordAppearsOnlyInItsRequest) {
  ::testing::internal::CaptureStderr();
  Converse({{kChoosePassword}, {{0x01, 0x01}}});
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("refused the user name and password"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("ppass"), std::string::npos) << errors;
  for (const auto& box : platform.messageBoxes) EXPECT_EQ(box.text.find(u"ppass"), Text::npos);
  for (const auto& row : ctx.MainForm.Sysmsg[0].rows) EXPECT_EQ(row.find(u"ppass"), Text::npos);
}

}  // namespace
}  // namespace quorral::testing

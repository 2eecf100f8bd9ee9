// The verification string and the proxy password of the command line are sent where they
// belong (the login, the proxy's authentication) and shown nowhere: in no window's caption,
// text or list row, and in no message box, whether the proxy lets the client through or
// refuses it. (What the client prints and writes to files is checked end to end.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gbk.h"
#include "client_fixture.h"
#include "core/context.h"

namespace quorral::testing {
namespace {

const Text kSecret = u"Vz9secretQ7";
const Text kPassword = u"Pw4hiddenK2";
const Text kLine = u"alice$" + kSecret +
                   u"$10.0.0.7$300$Quorral 1号房$5$proxy.example$1080$puser$" + kPassword +
                   u"$0$$$";

bool Contains(const Text& text, const Text& part) {
  return text.find(part) != Text::npos;
}

// Every place a window shows text.
std::vector<Text> ShownTexts(const Context& ctx) {
  std::vector<const ui::WindowModel*> windows = {&ctx.MainForm,     &ctx.ChuPai,   &ctx.frmExit,
                                                 &ctx.frmOtherExit, &ctx.frmTishi, &ctx.frmMingXi,
                                                 &ctx.Score,        &ctx.Hero,     &ctx.Information,
                                                 &ctx.VosSet,       &ctx.Talk,     &ctx.huifu};
  for (const auto& box : ctx.frmSpeakBox) windows.push_back(&box);
  std::vector<Text> texts;
  for (const ui::WindowModel* window : windows) {
    texts.push_back(window->caption);
    for (const ui::Element& element : window->elements()) {
      texts.push_back(element.text);
      texts.insert(texts.end(), element.rows.begin(), element.rows.end());
    }
  }
  return texts;
}

class SecretsTest : public ClientTest {
 protected:
  bool RunUntilSent(std::size_t n) {
    for (int i = 0; i < 200 && platform.sent.size() < n && !core.ended(); ++i) platform.runFor(5);
    return platform.sent.size() >= n;
  }
  void ExpectShownNowhere() {
    for (const Text& text : ShownTexts(ctx)) {
      EXPECT_FALSE(Contains(text, kSecret)) << toUtf8(text);
      EXPECT_FALSE(Contains(text, kPassword)) << toUtf8(text);
    }
    for (const auto& box : platform.messageBoxes) {
      EXPECT_FALSE(Contains(box.text, kSecret) || Contains(box.title, kSecret));
      EXPECT_FALSE(Contains(box.text, kPassword) || Contains(box.title, kPassword));
    }
  }
  // The bytes the client wrote, as one string, to find where the secrets went.
  std::string Written() const {
    std::string all;
    for (const auto& piece : platform.sent) all.append(piece.bytes.begin(), piece.bytes.end());
    return all;
  }
};

TEST_F(SecretsTest, ThroughTheProxyToALoggedInTable) {
  Launch(kLine);
  const std::vector<std::vector<std::uint8_t>> replies = {
      {0x05, 0x02}, {0x01, 0x00}, {0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x9C, 0x40}};
  for (std::size_t i = 0; i < replies.size(); ++i) {
    ASSERT_TRUE(RunUntilSent(i + 1));
    platform.serverSends(platform.now() + 5, replies[i]);
    platform.runFor(10);
  }
  ASSERT_TRUE(RunUntilSent(4)) << "the login after the handshake";
  platform.serverSends(platform.now() + 10, Bytes(ServerPacket(18, {{15, 1}})));
  platform.runFor(500);
  ASSERT_FALSE(core.ended()) << core.endReason();
  // They did go where they belong.
  EXPECT_NE(Written().find(toUtf8(kPassword)), std::string::npos);
  EXPECT_NE(Written().find(toUtf8(kSecret)), std::string::npos);
  ExpectShownNowhere();
}

TEST_F(SecretsTest, RefusedByTheProxy) {
  Launch(kLine);
  ASSERT_TRUE(RunUntilSent(1));
  platform.serverSends(platform.now() + 5, {0x05, 0x02});
  ASSERT_TRUE(RunUntilSent(2));
  platform.serverSends(platform.now() + 5, {0x01, 0x01});  // user name and password refused
  platform.runFor(2000);
  EXPECT_FALSE(platform.messageBoxes.empty()) << "the user is told";
  ExpectShownNowhere();
}

TEST_F(SecretsTest, RefusedLogin) {
  const Text direct = u"alice$" + kSecret + u"$127.0.0.1$24680$Quorral 1号房$0$$0$$$0$$$";
  Launch(direct);
  platform.runFor(200);
  platform.serverSends(platform.now() + 10, Bytes(ServerPacket(18, {{15, 3}})));
  platform.runFor(2000);
  EXPECT_FALSE(platform.messageBoxes.empty()) << "the refusal is shown";
  ExpectShownNowhere();
}

}  // namespace
}  // namespace quorral::testing

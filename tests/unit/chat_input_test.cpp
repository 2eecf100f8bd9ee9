// The chat input line: Enter and its 800 ms pause, the send button, addressing a player by
// a click on the face and dropping the address with Backspace, the quick phrases, and the
// chat packet on the wire.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "chat_fixture.h"

namespace quorral::testing {
namespace {

class ChatInputTest : public ChatTest {
 protected:
  std::vector<Packet> SentChat() { return Sent(19); }
};

TEST_F(ChatInputTest, EnterSendsTheLineAsTheUserSaidIt) {
  Type(u"大家好 hello");
  EXPECT_TRUE(Enter());
  EXPECT_EQ(ctx.MainForm.Chat.text, u"");
  const std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][5], 0);      // typed, not a quick phrase
  EXPECT_EQ(sent[0][6], kSeat);  // from the user's seat
  EXPECT_EQ(sent[0][11], 0);     // to everyone
  EXPECT_EQ(SentText(sent[0]), u"alice说道： 大家好 hello");
  // Chinese takes two bytes a character; the rest of the packet stays zero.
  EXPECT_EQ(sent[0][16 + 5 + 8 + 8 + 6], 0);
}

TEST_F(ChatInputTest, AnEnterWithin800MsOfTheLastIsRefusedAndItsLineLost) {
  Type(u"one");
  Enter();
  platform.runFor(700);
  Type(u"two");
  Enter();
  EXPECT_EQ(History().back(), u"（发送消息太快！）");
  EXPECT_EQ(ctx.MainForm.Chat.text, u"");
  platform.runFor(100);  // 800 ms after the first
  Type(u"three");
  Enter();
  const std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(SentText(sent[0]), u"alice说道： one");
  EXPECT_EQ(SentText(sent[1]), u"alice说道： three");
}

TEST_F(ChatInputTest, EnterOnAnEmptyLineSendsNothingButStartsThePause) {
  for (const Text& line : {Text(), Text(u"   ")}) {
    SCOPED_TRACE(toUtf8(line));
    platform.runFor(1000);
    Type(line);
    Enter();
    Type(u"too soon");
    Enter();
    EXPECT_EQ(History().back(), u"（发送消息太快！）");
  }
  EXPECT_TRUE(SentChat().empty());
  // An empty line while waiting is no complaint.
  Type(u"x");
  Enter();
  const std::size_t lines = History().size();
  Type(u"");
  Enter();
  EXPECT_EQ(History().size(), lines);
}

TEST_F(ChatInputTest, ASpectatorsEnterDoesNothingButTheSendButtonSendsWithoutAPause) {
  ctx.session.g_bSpectator = true;
  Type(u"hi");
  Enter();
  EXPECT_EQ(ctx.MainForm.Chat.text, u"hi");
  Click("AnNiu", 0);
  EXPECT_EQ(ctx.MainForm.Chat.text, u"");
  Type(u"again");
  Click("AnNiu", 0);
  const std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(SentText(sent[1]), u"alice说道： again");
}

TEST_F(ChatInputTest, ALineOf150CharactersArrivesCutTo100) {
  Type(Text(150, u'字'));
  Enter();
  const std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  const Text text = SentText(sent[0]);
  EXPECT_EQ(text.size(), 100u);
  EXPECT_EQ(text.substr(0, 7), u"alice说道");
}

TEST_F(ChatInputTest, AClickOnAFaceAddressesTheNextLineToThatPlayer) {
  Type(u"早");
  Click("Tou", 2);
  EXPECT_EQ(ctx.MainForm.Chat.text, u"你对cara说 ：早");
  EXPECT_EQ(ctx.MainForm.Chat.caret, 10);
  EXPECT_EQ(ctx.MainForm.focus, &ctx.MainForm.Chat);
  // Another face: the address changes, the text stays.
  Click("Tou", 1);
  EXPECT_EQ(ctx.MainForm.Chat.text, u"你对bob说 ：早");
  Type(ctx.MainForm.Chat.text + u"上好");
  Enter();
  std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][11], kLeftSeat);
  EXPECT_EQ(SentText(sent[0]), u"早上好");  // the others compose who said it to whom
  EXPECT_EQ(ctx.chat.g_strChatPrefix, u"");

  // The address alone is not sent.
  platform.runFor(1000);
  Click("Tou", 3);
  Enter();
  EXPECT_EQ(SentChat().size(), 1u);
}

TEST_F(ChatInputTest, AnAddresseeWhoseSeatIsUnknownIsNamedInALineToEveryone) {
  ctx.rules.g_Players[3].SeatMask = 0;
  Click("Tou", 3);
  Type(ctx.MainForm.Chat.text + u"hi");
  Click("AnNiu", 0);
  const std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][11], 0);
  EXPECT_EQ(SentText(sent[0]), u"alice对dan说 ：hi");
}

TEST_F(ChatInputTest, NoAddressForTheUsersOwnFaceOrAnEmptySeat) {
  ctx.seating.profiles[2].displayName.clear();
  for (const int face : {0, 2}) {
    Click("Tou", face);
    EXPECT_EQ(ctx.MainForm.Chat.text, u"");
    EXPECT_EQ(ctx.chat.g_strChatPrefix, u"");
  }
}

struct BackspaceCase {
  const char* name;
  int caret;           // where the caret stood when Backspace was pressed
  Text afterDeletion;  // what the edit itself made of the line
  Text expected;
  bool addressKept;
};

TEST_F(ChatInputTest, BackspaceIntoTheAddressDropsItWholeAndKeepsTheText) {
  const Text prefix = u"你对bob说 ：";  // 8 characters
  const BackspaceCase cases[] = {
      {"right after the address", 8, u"你对bob说 晚安", u"晚安", false},
      {"inside the address", 3, u"你对ob说 ：晚安", u"晚安", false},
      {"in the text", 9, u"你对bob说 ：安", u"你对bob说 ：安", true},
  };
  for (const BackspaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Type(u"");
    ctx.chat.g_strChatPrefix.clear();
    Click("Tou", 1);
    Type(prefix + u"晚安");
    ctx.MainForm.Chat.caret = c.caret;
    EXPECT_FALSE(Key(key::kBackspace));  // the box deletes as usual
    Type(c.afterDeletion);
    EXPECT_EQ(ctx.MainForm.Chat.text, c.expected);
    EXPECT_EQ(ctx.chat.g_strChatPrefix.empty(), !c.addressKept);
    if (!c.addressKept) {
      EXPECT_EQ(ctx.chat.g_iChatTarget, 0);
      EXPECT_EQ(ctx.MainForm.Chat.caret, 2);
    }
  }
}

TEST_F(ChatInputTest, BackspaceAtTheVeryStartDropsTheAddressAtOnce) {
  Click("Tou", 1);
  Type(ctx.MainForm.Chat.text + u"x");
  ctx.MainForm.Chat.caret = 0;
  EXPECT_TRUE(Key(key::kBackspace));
  EXPECT_EQ(ctx.MainForm.Chat.text, u"x");
  EXPECT_EQ(ctx.chat.g_strChatPrefix, u"");
  // The next edit is an ordinary one.
  Type(u"xy");
  EXPECT_EQ(ctx.MainForm.Chat.text, u"xy");
}

TEST_F(ChatInputTest, AHistoryOfMoreThan100LinesIsEmptiedAtTheNextKey) {
  for (int i = 0; i < 100; ++i) ctx.Talk.Text1.addRow(u"line");
  Key('A');
  EXPECT_EQ(History().size(), 100u);
  ctx.Talk.Text1.addRow(u"line 101");
  Key('A');
  EXPECT_TRUE(History().empty());
}

class QuickPhraseTest : public ChatInputTest {
 protected:
  void WritePhrases(const std::string& utf8) {
    const std::filesystem::path folder = platform.programFolder();
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> bytes = gbk::encode(fromUtf8(utf8));
    std::ofstream(folder / "chat.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void DoubleClickPhrase(int row) {
    ctx.huifu.List1.selected = row;
    core.onMouse({MouseEvent::Kind::DoubleClick, "huifu", "List1", 0, 1, 0, 0});
  }
};

TEST_F(QuickPhraseTest, TheWindowListsThePhrasesLeavingOutEmptyEntries) {
  WritePhrases("[chat]\nnum=4\n1=你好\n2=\n4=快点吧\n[chat1]\nnum=0\n");
  MoveOver("imgword1");
  Click("imgword1");
  ASSERT_TRUE(ctx.huifu.visible);
  EXPECT_TRUE(ctx.huifu.topMost);
  EXPECT_EQ(ctx.huifu.List1.rows, (std::vector<Text>{u"你好", u"快点吧"}));
  EXPECT_TRUE(ctx.huifu.List2.rows.empty());
  EXPECT_TRUE(ctx.huifu.List1.visible);
  EXPECT_FALSE(ctx.huifu.List2.visible);
  // The other picture puts it away again.
  Click("imgword2");
  EXPECT_FALSE(ctx.huifu.visible);
}

TEST_F(QuickPhraseTest, ADoubleClickSendsThePhraseAsAQuickPhraseEvenFromASpectator) {
  WritePhrases("[chat]\nnum=2\n1=你好\n2=快点吧\n");
  ctx.session.g_bSpectator = true;
  Click("imgword1");
  Type(u"half typed");
  DoubleClickPhrase(1);
  EXPECT_FALSE(ctx.huifu.visible);
  EXPECT_EQ(ctx.MainForm.Chat.text, u"");
  // Not rate-limited: a second one at once.
  Click("imgword1");
  Click("Tou", 2);
  DoubleClickPhrase(0);
  const std::vector<Packet> sent = SentChat();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0][5], 1);
  EXPECT_EQ(SentText(sent[0]), u"alice说道： 快点吧");
  EXPECT_EQ(sent[1][11], kAcrossSeat);
  EXPECT_EQ(SentText(sent[1]), u"你好");
  EXPECT_EQ(ctx.chat.g_strChatPrefix, u"");
}

TEST_F(QuickPhraseTest, WithoutAPhraseFileTheWindowIsEmptyAndADoubleClickSendsNothing) {
  Click("imgword1");
  ASSERT_TRUE(ctx.huifu.visible);
  EXPECT_TRUE(ctx.huifu.List1.rows.empty());
  DoubleClickPhrase(0);
  EXPECT_TRUE(SentChat().empty());
}

TEST_F(QuickPhraseTest, ThePhrasesTakeTheChatWindowsPlace) {
  Click("AnNiu", 1);
  ASSERT_TRUE(ctx.Talk.visible);
  Click("imgword2");
  EXPECT_FALSE(ctx.Talk.visible);
  EXPECT_TRUE(ctx.huifu.visible);
  // Both stand at 0.57 and 0.13 of the table area (left 8, top 20, 1024 x 768).
  EXPECT_EQ(ctx.huifu.left, ctx.Talk.left);
  EXPECT_EQ(ctx.huifu.top, ctx.Talk.top);
  EXPECT_EQ(ctx.Talk.left, std::floor(8 + 0.57 * 1024));
  EXPECT_EQ(ctx.Talk.top, std::floor(20 + 0.13 * 768));
  // A press on the table puts both away.
  Press("Pic1");
  EXPECT_FALSE(ctx.huifu.visible);
}

TEST_F(ChatInputTest, TheChatWindowOpensAndClosesByItsButtonTheLabelAltCAndItsCloseMark) {
  Click("AnNiu", 1);
  EXPECT_TRUE(ctx.Talk.visible);
  EXPECT_TRUE(ctx.Talk.topMost);
  EXPECT_EQ(ctx.Talk.opacity, 200);
  Click("AnNiu", 1);
  EXPECT_FALSE(ctx.Talk.visible);
  Click("Lbchat");
  EXPECT_TRUE(ctx.Talk.visible);
  core.onMouse({MouseEvent::Kind::Click, "Talk", "Label1", 0, 1, 0, 0});
  EXPECT_FALSE(ctx.Talk.visible);
  Key(key::kAlt, modifier::kAlt);
  Key(key::kC, modifier::kAlt);
  EXPECT_TRUE(ctx.Talk.visible);
  // In the history itself Alt + C puts it away; another key between them starts over.
  core.onChatHistoryKey({key::kAlt, modifier::kAlt});
  core.onChatHistoryKey({key::kShift, modifier::kAlt | modifier::kShift});
  core.onChatHistoryKey({key::kC, modifier::kAlt | modifier::kShift});
  EXPECT_TRUE(ctx.Talk.visible);
  core.onChatHistoryKey({key::kAlt, modifier::kAlt});
  core.onChatHistoryKey({key::kC, modifier::kAlt});
  EXPECT_FALSE(ctx.Talk.visible);
}

}  // namespace
}  // namespace quorral::testing

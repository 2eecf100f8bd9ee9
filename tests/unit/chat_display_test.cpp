// Chat lines as they reach the table: who said what to whom, the word filter, the history
// and its wrapping, the two system lines, the spoken phrase's file, the chat button's blink,
// and lines the table cannot take as they are.
#include "chat/chat_display.h"

#include <gtest/gtest.h>

#include "chat/word_filter.h"
#include "chat_fixture.h"

namespace quorral::testing {
namespace {

std::vector<Text> Wrapped(const Text& text, int width = 44) {
  ui::Element list;
  WrapIntoList(list, text, width);
  return list.rows;
}

std::vector<std::size_t> Lengths(const std::vector<Text>& rows) {
  std::vector<std::size_t> lengths;
  for (const Text& row : rows) lengths.push_back(row.size());
  return lengths;
}

struct WrapCase {
  const char* name;
  Text text;
  std::vector<std::size_t> lengths;  // each entry's length, its leading space included
};

TEST(WrapIntoListTest, BreaksAtTheColumnCountWithContinuationsIndented) {
  const WrapCase cases[] = {
      {"30 single-byte characters", Text(30, u'a'), {30}},
      {"100 double-byte characters", Text(100, u'字'), {23, 1 + 21, 1 + 22, 1 + 22, 1 + 12}},
      {"100 single-byte characters", Text(100, u'a'), {45, 1 + 43, 1 + 12}},
      {"one character", u"a", {1}},
      {"nothing", u"", {}},
      {"only a NUL", Text(1, u'\0') + u"abc", {}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Text> rows = Wrapped(c.text);
    EXPECT_EQ(Lengths(rows), c.lengths);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], u' ');
  }
  // Nothing is lost or doubled: the entries without their spaces are the text.
  const Text mixed = u"你好abc世界" + Text(60, u'x') + u"再见";
  Text joined;
  for (const Text& row : Wrapped(mixed)) joined += row[0] == u' ' ? row.substr(1) : row;
  EXPECT_EQ(joined, mixed);
}

TEST(WrapIntoListTest, ColumnsCountByTheCharactersCodeWidth) {
  EXPECT_TRUE(IsSingleByteChar(u'a'));
  EXPECT_TRUE(IsSingleByteChar(u'~'));
  EXPECT_FALSE(IsSingleByteChar(u'字'));
  EXPECT_FALSE(IsSingleByteChar(u'：'));
  EXPECT_FALSE(IsSingleByteChar(u'\uFFFD'));  // no code at all: as wide as a character
}

TEST(WordFilterTest, RemovesEachEntryInListOrderComparingExactly) {
  const struct {
    Text in, out;
  } cases[] = {
      {u"他妈的婊子养的", u""},  // the longer entry goes before the shorter one inside it
      {u"Shit happens, FUCK", u"Shit happens, FUCK"},
      {u"你真shit，他妈的fuck off", u"你真， off"},
      {u"fufuckck", u""},  // a removal that joins the pieces into the word again
      {u"好人好事", u"好人好事"},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterWords(c.in), c.out) << toUtf8(c.in);
  // The list is the data file's, comments and blank lines left out.
  for (const Text& entry : FilterList()) {
    EXPECT_FALSE(entry.empty());
    EXPECT_NE(entry[0], u'#');
  }
}

struct VoiceCase {
  const char* name;
  std::uint8_t sex, voiceSex;
  Text voice;
  std::uint8_t group, number;
  std::optional<std::string> file;
};

TEST(SpokenPhraseTest, TheFileNameComesFromTheSpeakersVoiceAndOnlyLettersAndDigits) {
  const VoiceCase cases[] = {
      {"a woman", 0, 2, u"30", 'a', 5,
       "v27300"
       "2a5.wav"},
      {"a man", 1, 3, u"10", 'B', 12,
       "v27101"
       "3B12.wav"},
      {"group digit", 1, 3, u"40", '7', 0,
       "v27401"
       "370.wav"},
      {"group byte 0", 1, 3, u"10", 0, 5, std::nullopt},
      {"group '/'", 1, 3, u"10", '/', 5, std::nullopt},
      {"group '.'", 1, 3, u"10", '.', 5, std::nullopt},
      {"group byte above 127", 1, 3, u"10", 0xC4, 5, std::nullopt},
      {"a voice code with a path in it", 1, 3, u"../x", 'a', 5, std::nullopt},
      {"no voice yet", 1, 0, u"", 'a', 5, std::nullopt},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerProfile speaker;
    speaker.voiceSet = c.voice.empty() ? Text() : Text(u"27");
    speaker.voice = c.voice;
    speaker.sex = c.sex;
    speaker.voiceSex = c.voiceSex;
    EXPECT_EQ(SpokenPhraseFileName(speaker, c.group, c.number), c.file);
  }
}

class ChatDisplayTest : public ChatTest {};

TEST_F(ChatDisplayTest, APlayersLineIsFilteredShownAndMakesTheChatButtonBlink) {
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[1].clearRows();
  Receive({.sender = kLeftSeat, .text = u"bob说道： 你好shit"});
  EXPECT_EQ(History().back(), u"bob说道： 你好");
  EXPECT_EQ(SystemLine(0), u"bob说道： 你好");
  EXPECT_TRUE(ctx.session.chatBlinking);
}

TEST_F(ChatDisplayTest, TheServersLineIsNeitherFilteredNorBlinked) {
  Receive({.sender = 0, .text = u"系统：shit happens"});
  EXPECT_EQ(History().back(), u"系统：shit happens");
  EXPECT_FALSE(ctx.session.chatBlinking);
}

struct AddressCase {
  const char* name;
  std::uint8_t sender, addressed;
  Text text, shown;
};

TEST_F(ChatDisplayTest, LinesReadFromTheUsersPointOfView) {
  const AddressCase cases[] = {
      {"the user's own line", kSeat, 0, u"alice说道： hi alice", u"你说道： hi 你"},
      {"to the user", kLeftSeat, kSeat, u"hi alice", u"bob对你说道： hi 你"},
      {"from the user", kSeat, kAcrossSeat, u"hi", u"你对cara说道： hi"},
      {"between two others", kLeftSeat, kRightSeat, u"hi alice", u"bob对dan说道： hi alice"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    Receive({.sender = c.sender, .text = c.text, .addressed = c.addressed});
    EXPECT_EQ(History().back(), c.shown);
  }
}

TEST_F(ChatDisplayTest, AUserWithoutANameLeavesTheTextAsItIs) {
  ctx.seating.profiles[0].displayName.clear();
  Receive({.sender = kSeat, .text = u"说道： hi"});
  EXPECT_EQ(History().back(), u"说道： hi");
}

TEST_F(ChatDisplayTest, TheSystemLinesShowTheLastTwoLines) {
  ctx.MainForm.Sysmsg[0].clearRows();
  ctx.MainForm.Sysmsg[1].clearRows();
  Receive({.sender = 0, .text = u"one"});
  EXPECT_EQ(SystemLine(0), u"one");
  EXPECT_EQ(SystemLine(1), u"");
  Receive({.sender = 0, .text = u"two"});
  EXPECT_EQ(SystemLine(0), u"one");
  EXPECT_EQ(SystemLine(1), u"two");
  Receive({.sender = 0, .text = u"three"});
  EXPECT_EQ(SystemLine(0), u"two");
  EXPECT_EQ(SystemLine(1), u"three");
  EXPECT_EQ(ctx.MainForm.Sysmsg[0].rows.size(), 1u);
}

TEST_F(ChatDisplayTest, ALongLineWrapsInTheHistoryAndIsCutTo45InTheSystemLine) {
  const Text body(94, u'a');
  Receive({.sender = kAcrossSeat, .text = u"cara说道： " + body});
  // "cara说道： " takes 11 columns; the character at each break opens the next count.
  EXPECT_EQ(Lengths(History()), (std::vector<std::size_t>{42, 1 + 43, 1 + 17}));
  EXPECT_EQ(SystemLine(1).size(), 45u);
  EXPECT_EQ(ctx.Talk.Text1.topRow, 2);  // scrolled to the last line
}

TEST_F(ChatDisplayTest, TheChatButtonBlinksEightStepsEveryEighthTick) {
  const auto& buttons = ctx.media.pictures.buttons;
  Receive({.sender = kRightSeat, .text = u"dan说道： 来了"});
  ASSERT_TRUE(ctx.session.chatBlinking);
  // Restart the count where the pump's own counter starts, then watch each step.
  ctx.session.blinkSteps = 8;
  ctx.session.blinkTicks = 0;
  std::vector<int> pictures;
  for (int step = 0; step < 8; ++step) {
    platform.runFor(8 * 50);
    pictures.push_back(ctx.MainForm.AnNiu[1].pictureId);
  }
  EXPECT_EQ(pictures, (std::vector<int>{buttons[3], buttons[2], buttons[3], buttons[2], buttons[3],
                                        buttons[2], buttons[3], buttons[2]}));
  EXPECT_FALSE(ctx.session.chatBlinking);
  platform.runFor(1000);
  EXPECT_EQ(ctx.MainForm.AnNiu[1].pictureId, buttons[2]);
}

TEST_F(ChatDisplayTest, TheUsersOwnLineDoesNotBlink) {
  Receive({.sender = kSeat, .text = u"alice说道： hi"});
  EXPECT_FALSE(ctx.session.chatBlinking);
}

TEST_F(ChatDisplayTest, LinesTheTableCannotTakeAsTheyAreAreShownSafely) {
  // Bytes that are not GBK: shown as replacement characters, the rest kept.
  Packet bad = ChatPacket({.sender = kLeftSeat});
  const std::uint8_t bytes[] = {'o', 'k', 0x81, 0x20, 0xFF, 0xFF, 'e', 'n', 'd'};
  std::copy(std::begin(bytes), std::end(bytes), bad.bytes().begin() + 16);
  ReceiveThroughPump(bad);
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_EQ(History().back().substr(0, 2), u"ok");
  EXPECT_EQ(History().back().substr(History().back().size() - 3), u"end");

  // 250 bytes without an end: the text stops at its field's end, offset 215.
  Packet endless = ChatPacket({.sender = kLeftSeat});
  for (std::size_t i = 16; i < 266; ++i) endless[i] = 'x';
  ctx.Talk.Text1.clearRows();
  ReceiveThroughPump(endless);
  ASSERT_FALSE(core.ended()) << core.endReason();
  std::size_t shown = 0;
  for (const Text& row : History()) shown += row.size() - (row[0] == u' ' ? 1 : 0);
  EXPECT_EQ(shown, 200u);

  // A Chinese character cut by the field's end is not read past it.
  Packet cut = ChatPacket({.sender = kLeftSeat, .text = Text(99, u'字') + u"a"});
  cut[215] = 0xD7;
  ctx.Talk.Text1.clearRows();
  ReceiveThroughPump(cut);
  ASSERT_FALSE(core.ended()) << core.endReason();

  // Markup is text like any other; line breaks become spaces.
  Receive({.sender = kLeftSeat, .text = u"<b>粗</b><img src=\"file:///x\">\r\nok"});
  EXPECT_EQ(History().back(), u"<b>粗</b><img src=\"file:///x\">  ok");
}

TEST_F(ChatDisplayTest, ASpokenPhraseWithABadGroupByteIsStillShown) {
  ctx.seating.profiles[1].voiceSet = u"27";
  ctx.seating.profiles[1].voice = u"10";
  for (const std::uint8_t group : {std::uint8_t{0}, std::uint8_t{'/'}}) {
    Receive({.sender = kLeftSeat,
             .text = u"bob说道： 快点",
             .speak = 1,
             .phraseGroup = group,
             .phraseNumber = 3});
    EXPECT_EQ(History().back(), u"bob说道： 快点");
  }
}

TEST_F(ChatDisplayTest, AQuickPhraseShowsLikeAnyLine) {
  Receive({.sender = kAcrossSeat, .text = u"cara说道： 你好", .quickPhrase = 1});
  EXPECT_EQ(History().back(), u"cara说道： 你好");
  Receive({.sender = kAcrossSeat, .text = u"ab", .quickPhrase = 1});  // shorter than the marker
  EXPECT_EQ(History().back(), u"ab");
}

// What a watcher outside the client reads: only when asked for, and then the line as
// shown, the voice played and the bubble.
TEST_F(ChatDisplayTest, TheTraceTellsTheShownLineTheVoiceAndTheBubbleOnlyWhenAskedFor) {
  ctx.seating.profiles[1].voiceSet = u"27";
  ctx.seating.profiles[1].voice = u"10";
  ctx.seating.profiles[1].sex = 1;
  const ChatLineFields phrase{.sender = kLeftSeat,
                              .text = u"bob说道： 你好shit",
                              .quickPhrase = 1,
                              .speak = 1,
                              .phraseGroup = 'a',
                              .phraseNumber = 3};
  ::testing::internal::CaptureStderr();
  Receive(phrase);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  ctx.tracing = true;
  ::testing::internal::CaptureStderr();
  Receive(phrase);
  const std::string trace = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(trace.find("quorral trace: sound "), std::string::npos) << trace;
  EXPECT_NE(trace.find("/tianjin/v27101"), std::string::npos) << trace;
  EXPECT_NE(trace.find("quorral trace: chat bob说道： 你好\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("quorral trace: bubble 1 你好\n"), std::string::npos) << trace;
}

TEST_F(ChatDisplayTest, ASenderThatIsNoSeatIsARunTimeError) {
  const int before = lobbyRestores();
  ReceiveThroughPump(ChatPacket({.sender = 3, .text = u"x"}));
  EXPECT_TRUE(core.ended());
  EXPECT_EQ(lobbyRestores(), before + 1);
}

TEST_F(ChatDisplayTest, AnAddresseeThatIsNoSeatIsARunTimeError) {
  ReceiveThroughPump(ChatPacket({.sender = kLeftSeat, .text = u"x", .addressed = 0x30}));
  EXPECT_TRUE(core.ended());
}

TEST_F(ChatDisplayTest, TheLoginsLinesOpenTheHistory) {
  ReceiveThroughPump(ServerPacket(18, {{15, 1}}));
  ASSERT_GE(History().size(), 2u);
  EXPECT_EQ(History()[History().size() - 2], u"连接服务器成功！");
  EXPECT_EQ(History().back().substr(0, 4), u"欢迎进入");
}

}  // namespace
}  // namespace quorral::testing

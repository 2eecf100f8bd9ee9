// The replay of finished hands (回放): a hand recorded through the client's own handlers,
// kept in the replay file and read back, stepped through in the window; and the files
// the replay must not trust.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/gbk.h"
#include "core/context.h"
#include "core/mouse_routes.h"
#include "hand_fixture.h"
#include "rules/card.h"
#include "rules_fixture.h"
#include "table/play_buttons.h"
#include "table/replay_file.h"
#include "table/replay_window.h"

namespace quorral::testing {
namespace {

const std::vector<CardValue> kHand =
    Cards({"AS", "10S", "4S", "QH", "3H", "2H", "JC", "9C", "5C", "KD", "6D", "3D"});

CardFace Face(const char* name) {
  const CardValue card = Card(name);
  return {static_cast<std::uint8_t>(CardRank(card)), static_cast<std::uint8_t>(CardSuit(card))};
}

// The settlement: the user's side won, 15 points on the table.
Packet ResultPacket() {
  Packet packet = ServerPacket(9, {{13, 1}, {15, 1}});
  const std::uint8_t seats[4] = {kUser, kLeft, kTop, kRight};
  for (std::size_t m = 0; m < 4; ++m) {
    const std::size_t at = 36 + 30 * m;
    const bool won = m % 2 == 0;
    packet[at + 3] = 0;
    packet[at + 4] = won ? 15 : 0;
    packet[at + 8] = 40;  // 40 coins
    packet[at + 16] = won ? 1 : 0;
    packet[at + 17] = won ? 1 : 0;
    packet[at + 18] = 40;
    packet[at + 27] = seats[m];
  }
  return packet;
}

// A player sitting down at a seat, as the server describes them.
Packet SitDown(std::uint8_t seat, const Text& account) {
  Packet packet = ServerPacket(20, {{6, kUser}, {226, seat}, {64, 1}});
  packet.setBytes({16, 32}, gbk::encode(account));
  packet.setBytes({168, 16}, gbk::encode(account));
  return packet;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ReplayTest : public HandTest {
 protected:
  void SetUp() override {
    HandTest::SetUp();
    const std::pair<std::uint8_t, const char16_t*> players[] = {
        {kUser, u"alice"}, {kLeft, u"bob"}, {kTop, u"carol"}, {kRight, u"dave"}};
    for (const auto& [seat, name] : players) Receive(SitDown(seat, name));
    ASSERT_EQ(ctx.session.seatedCount, 4);
  }

  void Turn(const TurnFields& fields) {
    ReceiveThroughPump(TurnPacket(fields));
    ASSERT_FALSE(core.ended()) << core.endReason();
  }
  void UserPlays(const std::vector<CardValue>& cards) {
    for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
      if (std::find(cards.begin(), cards.end(), entry.Value) != cards.end())
        ctx.MainForm.cardImage0[entry.Slot].top = ctx.table.g_iHandTop - 24;
    core.enter([&] { PressPlayButton(ctx); });
    ASSERT_EQ(ctx.rules.playedCount, static_cast<int>(cards.size())) << "refused";
  }

  // A short hand: a call by bob, the kitty to carol, a trick the user leads (15 points),
  // a second one that bob opens with a failed throw, the settlement.
  void PlayScriptedHand() {
    DealAndShow({kHand, 7, kTop});
    Receive(TrumpCallPacket({.subKind = 1, .player = kLeft, .dealer = kTop}));
    Receive(KittyPacket(kTop));
    Turn({.player = kUser,
          .next = kUser,
          .status = 1,
          .finalTrump = true,
          .shownSuit = 4,
          .trumpSuit = 4});
    UserPlays({Card("AS")});
    Turn({.player = kUser, .next = kRight, .cards = {Card("AS")}});
    Turn({.player = kRight, .next = kTop, .cards = {Card("5S")}});
    Turn({.player = kTop, .next = kLeft, .cards = {Card("KS")}});
    Turn({.player = kLeft, .next = kLeft, .status = 1, .points = 1, .cards = {Card("3S")}});
    Turn({.player = kLeft,
          .next = kUser,
          .status = 2,
          .cards = {Card("AC"), Card("KC")},
          .units = true,
          .suit = 2,
          .forced = {Card("KC")}});
    UserPlays({Card("5C")});
    Turn({.player = kUser, .next = kRight, .cards = {Card("5C")}});
    Turn({.player = kRight, .next = kTop, .cards = {Card("4C")}});
    Turn({.player = kTop, .next = kLeft, .status = 1, .points = 1, .cards = {Card("6C")}});
    ReceiveThroughPump(ResultPacket());
    ASSERT_FALSE(core.ended()) << core.endReason();
  }

  std::string FilePath() { return ReplayFilePath(ctx); }

  void Click(const std::string& window, const std::string& family, int index = 0) {
    MouseEvent event;
    event.kind = MouseEvent::Kind::Click;
    event.window = window;
    event.family = family;
    event.index = index;
    event.button = 1;
    core.enter([&] { FindMouseRoute(window, family)(ctx, event); });
  }
  // The faces of a family's visible pictures, left to right.
  std::vector<int> VisibleFaces(const ui::Family& family) {
    std::vector<const ui::Element*> shown;
    for (const ui::Element* picture : family)
      if (picture->visible) shown.push_back(picture);
    std::sort(shown.begin(), shown.end(),
              [](const ui::Element* a, const ui::Element* b) { return a->left < b->left; });
    std::vector<int> faces;
    for (const ui::Element* picture : shown) faces.push_back(picture->pictureId);
    return faces;
  }
  int FaceId(const char* name) { return ctx.media.pictures.cardFaces[FaceCode(Card(name))]; }
};

TEST_F(ReplayTest, AScriptedHandIsRecordedAndReadBackWhole) {
  PlayScriptedHand();

  ASSERT_EQ(ctx.replay.hands.size(), 1u);
  const ReplayHand& hand = ctx.replay.hands[0];
  EXPECT_EQ(hand.sequence, 1u);
  EXPECT_EQ(hand.trumpRank, 7);
  EXPECT_EQ(hand.trumpSuit, 4);
  EXPECT_EQ(hand.dealer, 2);
  EXPECT_EQ(hand.names[1], u"bob");
  EXPECT_EQ(hand.dealt.size(), 12u);
  EXPECT_EQ(hand.events, (std::vector<ReplayEvent>{{ReplayEventKind::Call, 1},
                                                   {ReplayEventKind::TookKitty, 2}}));
  EXPECT_TRUE(hand.kitty.empty()) << "the kitty was carol's";
  EXPECT_EQ(hand.playHand.size(), 12u);

  ASSERT_EQ(hand.tricks.size(), 2u);
  const ReplayTrick& first = hand.tricks[0];
  ASSERT_EQ(first.plays.size(), 4u);
  EXPECT_EQ(first.plays[0].position, 0);
  EXPECT_EQ(first.plays[0].cards, std::vector<CardFace>{Face("AS")});
  EXPECT_EQ(first.plays[1].position, 3);
  EXPECT_TRUE(first.plays[3].trickPoints);
  EXPECT_EQ(first.pointsAfter, 15);
  const ReplayPlay& thrown = hand.tricks[1].plays[0];
  EXPECT_TRUE(thrown.failedThrow);
  EXPECT_EQ(thrown.position, 1);
  EXPECT_EQ(thrown.cards, std::vector<CardFace>{Face("KC")});
  EXPECT_EQ(thrown.attempted, (std::vector<CardFace>{Face("AC"), Face("KC")}));
  EXPECT_EQ(hand.tricks[1].pointsAfter, 30);

  EXPECT_EQ(hand.totalPoints, 15);
  EXPECT_EQ(hand.outcome[0], 1);
  EXPECT_EQ(hand.coins[0], 40);
  EXPECT_EQ(hand.coins[1], -40);

  // The user's hand as it stood: all twelve at the first trick, the ace gone at the second.
  EXPECT_EQ(UsersHandAtTrick(hand, 0).size(), 12u);
  const std::vector<CardFace> second = UsersHandAtTrick(hand, 1);
  EXPECT_EQ(second.size(), 11u);
  EXPECT_EQ(std::count(second.begin(), second.end(), Face("AS")), 0);

  // What another client finds in the file is the same hand.
  const ReplayFileRead read = ReadReplayFile(FilePath());
  ASSERT_EQ(read.outcome, ReplayFileRead::Outcome::Read) << read.why;
  EXPECT_EQ(read.hands, ctx.replay.hands);
}

TEST_F(ReplayTest, TheWindowStepsThroughTheHandTrickByTrick) {
  PlayScriptedHand();
  // From the tally, with no row chosen: the latest hand, its first trick.
  Click("Hero", "lbReplay");
  const ReplayModel& window = ctx.Replay;
  ASSERT_TRUE(window.visible);
  EXPECT_EQ(window.caption, u"回放");
  EXPECT_EQ(window.lstHands.rows.size(), 1u);
  EXPECT_EQ(window.lbTrick.text, u"第 1 / 2 墩");
  EXPECT_EQ(window.lbPoints.text, u"得分：15");
  EXPECT_EQ(window.lbName[1].text, u"bob");
  EXPECT_EQ(VisibleFaces(window.cardPlay0), std::vector<int>{FaceId("AS")});
  EXPECT_EQ(VisibleFaces(window.cardPlay2), std::vector<int>{FaceId("KS")});
  EXPECT_EQ(VisibleFaces(window.handCard).size(), 12u);
  EXPECT_FALSE(window.cmdStep[0].enabled) << "nothing before the first trick";
  EXPECT_TRUE(window.lbResult.text.empty());

  Click("Replay", "cmdStep", 1);  // 下一墩
  EXPECT_EQ(window.lbTrick.text, u"第 2 / 2 墩");
  EXPECT_EQ(VisibleFaces(window.cardPlay1), std::vector<int>{FaceId("KC")});
  EXPECT_TRUE(window.lbThrow[1].visible);
  EXPECT_EQ(VisibleFaces(window.handCard).size(), 11u);
  EXPECT_EQ(window.lbResult.text, u"总分：15    本局：+40金币");
  EXPECT_FALSE(window.cmdStep[1].enabled);

  Click("Replay", "cmdStep", 0);  // 上一墩
  EXPECT_EQ(window.lbTrick.text, u"第 1 / 2 墩");
  EXPECT_FALSE(window.lbThrow[1].visible);
  EXPECT_EQ(VisibleFaces(window.cardPlay1), std::vector<int>{FaceId("3S")});

  Click("Replay", "cmdStep", 2);  // 到最后
  EXPECT_EQ(window.lbTrick.text, u"第 2 / 2 墩");

  Click("Replay", "Image1", 1);
  EXPECT_FALSE(window.visible);
  // From the score board: the hand it shows.
  Click("Score", "lbReplay");
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(window.lbTrick.text, u"第 1 / 2 墩");
}

TEST_F(ReplayTest, TheFileKeepsTheLastHundredHands) {
  std::vector<ReplayHand> hands;
  ReplayHand sample;
  sample.tricks.push_back({{{.position = 0, .cards = {Face("AS")}, .attempted = {}}}, 0});
  for (std::uint32_t i = 1; i <= kMaxReplayHands; ++i) {
    sample.sequence = i;
    hands.push_back(sample);
  }
  ASSERT_TRUE(WriteReplayFile(FilePath(), hands));

  PlayScriptedHand();
  const ReplayFileRead read = ReadReplayFile(FilePath());
  ASSERT_EQ(read.outcome, ReplayFileRead::Outcome::Read) << read.why;
  ASSERT_EQ(read.hands.size(), static_cast<std::size_t>(kMaxReplayHands));
  EXPECT_EQ(read.hands.front().sequence, 2u) << "the oldest dropped";
  EXPECT_EQ(read.hands.back().sequence, 101u);
  EXPECT_EQ(read.hands.back().tricks.size(), 2u);
}

// Files the replay must not use: each is named in one notice and ignored, never a crash;
// the file stays as it is until a hand is recorded, then it is moved aside.
struct BadFile {
  const char* name;
  std::string (*make)(const std::string& good);
  const char* reason;  // in the notice
};

// One hand of two dealt cards and one trick of one play.
ReplayHand SampleHand() {
  ReplayHand sample;
  sample.names = {u"alice", u"bob", u"carol", u"dave"};
  sample.dealt = {Face("AS"), Face("2H")};
  sample.tricks.push_back({{{.position = 0, .cards = {Face("AS")}, .attempted = {}}}, 0});
  return sample;
}

// Offsets in the file of the sample hand below: the header (8), the hand's length (4), its
// sequence (4), rank, suit and dealer (3), the names "alice", "bob", "carol", "dave" with
// their lengths (21) to 40; the deal's count, its first card's rank at 41; two cards, no
// calls, no kitty, no play hand: the trick count at 48, then the first trick's points (2),
// its play count, the play's position and marks, the play's card count at 54.
constexpr std::size_t kFirstDealtRank = 41;
constexpr std::size_t kTrickCount = 48;

std::string Patched(std::string bytes, std::size_t at, int value) {
  bytes.at(at) = static_cast<char>(value);
  return bytes;
}

const BadFile kBadFiles[] = {
    {"empty", [](const std::string&) { return std::string(); }, "ends early"},
    {"foreign", [](const std::string&) { return std::string("[juNum:1]\r\ncount( 0 )=3\r\n"); },
     "no QRPL"},
    {"newer version", [](const std::string& good) { return Patched(good, 4, 2); },
     "replay format 2"},
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() - 5); },
     "ends early"},
    {"bytes after the end", [](const std::string& good) { return good + "x"; },
     "bytes after the last hand"},
    {"too many hands", [](const std::string& good) { return Patched(good, 6, 101); },
     "more than 100 hands"},
    {"a card that is no card",
     [](const std::string& good) { return Patched(good, kFirstDealtRank, 1); },
     "no card in the deal"},
    {"a trick count above the limit",
     [](const std::string& good) { return Patched(good, kTrickCount, kMaxReplayTricks + 1); },
     "too many tricks"},
    {"a play without cards",
     [](const std::string&) {
       ReplayHand hand = SampleHand();
       hand.tricks[0].plays[0].cards.clear();
       return EncodeReplays({hand});
     },
     "a play without cards"},
};

class ReplayBadFileTest : public ReplayTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ReplayBadFileTest, IsNamedInANoticeAndIgnored) {
  std::vector<ReplayHand> hands{SampleHand()};
  const std::string bad = GetParam().make(EncodeReplays(hands));
  WriteBytes(FilePath(), bad);

  core.enter([&] { OpenReplay(ctx, 0); });
  ASSERT_FALSE(core.ended()) << core.endReason();
  EXPECT_TRUE(ctx.Replay.visible);
  EXPECT_TRUE(ctx.replay.hands.empty());
  EXPECT_NE(ctx.Replay.lbNotice.text.find(fromUtf8(FilePath())), Text::npos)
      << toUtf8(ctx.Replay.lbNotice.text);
  EXPECT_NE(ctx.Replay.lbNotice.text.find(fromUtf8(GetParam().reason)), Text::npos)
      << toUtf8(ctx.Replay.lbNotice.text);
  EXPECT_EQ(ReadBytes(FilePath()), bad) << "left alone until a hand is recorded";

  // The next hand: the notice once in the chat history (the system lines the settlement
  // rewrites), the old file aside, a new one.
  PlayScriptedHand();
  int notices = 0;
  for (const Text& row : ctx.Talk.Text1.rows) notices += row.starts_with(u"回放文件 ");
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(ReadBytes(FilePath() + ".bad"), bad);
  const ReplayFileRead read = ReadReplayFile(FilePath());
  ASSERT_EQ(read.outcome, ReplayFileRead::Outcome::Read) << read.why;
  EXPECT_EQ(read.hands.size(), 1u);
}

std::string CaseName(const ::testing::TestParamInfo<BadFile>& param) {
  std::string name = param.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, ReplayBadFileTest, ::testing::ValuesIn(kBadFiles), CaseName);

}  // namespace
}  // namespace quorral::testing

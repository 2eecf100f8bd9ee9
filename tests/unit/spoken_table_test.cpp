// The table as a screen reader hears it: cards by suit and rank, the buttons by the words
// their pictures carry, the hand's selection, the turn clock with the step it counts down,
// the system lines; and silence for what a player cannot see or use.
#include "table/spoken_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "rules/card.h"
#include "table/card_faces.h"
#include "table/markers.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

constexpr int kDiamonds = 1, kClubs = 2, kHearts = 4, kSpades = 8;

std::string Utf8(const Text& text) {
  return toUtf8(text);
}

TEST(SpokenCardNames, NameSuitThenRankAndTheJokersByThemselves) {
  struct Case {
    CardValue card;
    const char16_t* name;
  };
  const Case cases[] = {
      {MakeCard(kHearts, 13, 1), u"红桃K"},
      {MakeCard(kDiamonds, 10, 2), u"方块10"},
      {MakeCard(kSpades, 2, 3), u"黑桃2"},
      {MakeCard(kClubs, 14, 4), u"梅花A"},
      {MakeCard(kSpades, 11, 5), u"黑桃J"},
      {MakeCard(kHearts, 12, 6), u"红桃Q"},
      {MakeCard(0, kSmallJoker, 7), u"小王"},
      {MakeCard(1, kBigJoker, 8), u"大王"},
      // No card of the pack: a suit of two bits, a rank below two, a suit of none.
      {MakeCard(3, 5, 9), u""},
      {MakeCard(kHearts, 1, 10), u""},
      {MakeCard(0, 9, 11), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(quorral::CardName(c.card), c.name) << Utf8(c.name);
}

TEST(SpokenCardNames, EveryFacePictureNamesTheCardItShows) {
  for (const int suit : {kDiamonds, kClubs, kHearts, kSpades}) {
    for (int rank = 2; rank <= 14; ++rank) {
      const CardValue card = MakeCard(suit, rank, 0);
      EXPECT_EQ(FaceName(FaceCode(card)), quorral::CardName(card)) << suit << " " << rank;
    }
  }
  EXPECT_EQ(FaceName(FaceCode(MakeCard(0, kSmallJoker, 0))), u"小王");
  EXPECT_EQ(FaceName(FaceCode(MakeCard(0, kBigJoker, 0))), u"大王");
  EXPECT_EQ(FaceName(kCardBackFace), u"牌背");
  // Codes without a picture: a joker with a suit bit, faces below three, out of range.
  for (const int code : {32, 0, 2, 64, -1}) EXPECT_EQ(FaceName(code), u"") << code;
}

// The words a screen reader says for the table's buttons are those their pictures show, at
// both scales (the reduced table takes its button pictures from another range).
TEST(ButtonNames, AreTheWordsOnTheButtonsAtEitherScale) {
  for (const ScreenSize screen : {ScreenSize{1280, 1024}, ScreenSize{800, 600}}) {
    LaunchedClient client(screen);
    const MainFormModel& form = client.ctx.MainForm;
    const std::vector<Text> table = {u"发送", u"聊天", u"开始", u"设置", u"隐藏",
                                     u"积分", u"记录", u"规则", u"退出"};
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(ButtonCaption(form.AnNiu[i].pictureId), table[static_cast<std::size_t>(i)])
          << screen.width << " AnNiu " << i;
    const std::vector<Text> play = {u"出牌", u"提示", u"排序", u"上一轮", u"恢复"};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(ButtonCaption(form.Operation[i].pictureId), play[static_cast<std::size_t>(i)])
          << screen.width << " Operation " << i;
  }
  EXPECT_EQ(ButtonCaption(0), u"");
  EXPECT_EQ(ButtonCaption(3), u"");  // a card face is no button
}

class SpokenTableTest : public TableTest {
 protected:
  std::optional<ui::Spoken> Spoken(const ui::Element& element, int focusedEntry = -1) const {
    return SpokenElement(ctx, element, focusedEntry);
  }
  // The hand as heard, card by card in hand order.
  std::vector<Text> HandLines(int focusedEntry = -1) const {
    std::vector<Text> lines;
    const PlayerRecord& me = ctx.rules.g_Players[0];
    for (int i = 0; i < me.CardCount; ++i) {
      const auto spoken =
          Spoken(ctx.MainForm.cardImage0[me.Cards[static_cast<std::size_t>(i)].Slot], focusedEntry);
      lines.push_back(spoken ? SpokenLine(*spoken) : u"(nothing)");
    }
    return lines;
  }
};

TEST_F(SpokenTableTest, TheHandIsAListOfCardsThatSayWhetherTheyAreSelected) {
  SetHand({MakeCard(0, kBigJoker, 1), MakeCard(kHearts, 13, 2), MakeCard(kSpades, 10, 3)});
  RaiseEntries({1});
  EXPECT_EQ(HandLines(), (std::vector<Text>{u"手牌 大王", u"手牌 红桃K, 已选中", u"手牌 黑桃10"}));
  const auto raised = Spoken(ctx.MainForm.cardImage0[1]);
  ASSERT_TRUE(raised);
  EXPECT_EQ(raised->role, ui::SpokenRole::ListItem);
  EXPECT_TRUE(raised->selected);
  EXPECT_TRUE(raised->usable);
  EXPECT_FALSE(Spoken(ctx.MainForm.cardImage0[0])->selected);

  // The card the keys act on says so, and only that one.
  EXPECT_EQ(HandLines(2)[2], u"手牌 黑桃10, 当前");
  EXPECT_TRUE(Spoken(ctx.MainForm.cardImage0[2], 2)->focused);
  EXPECT_FALSE(Spoken(ctx.MainForm.cardImage0[1], 2)->focused);
}

TEST_F(SpokenTableTest, WhatAPlayerCannotSeeOrUseIsNotAnnouncedAsUsable) {
  SetHand({MakeCard(kHearts, 13, 2), MakeCard(kSpades, 10, 3)});
  MainFormModel& form = ctx.MainForm;

  // A hidden card, a hidden button: nothing at all.
  form.cardImage0[0].visible = false;
  EXPECT_FALSE(Spoken(form.cardImage0[0]));
  form.Operation[1].visible = false;
  EXPECT_FALSE(Spoken(form.Operation[1]));

  // A button in view that does nothing now says so.
  form.Operation[0].visible = true;
  form.Operation[0].enabled = false;
  const auto play = Spoken(form.Operation[0]);
  ASSERT_TRUE(play);
  EXPECT_EQ(play->role, ui::SpokenRole::Button);
  EXPECT_FALSE(play->usable);
  EXPECT_EQ(play->name, u"出牌, 不可用");
  form.Operation[0].enabled = true;
  EXPECT_EQ(Spoken(form.Operation[0])->name, u"出牌");

  // The start button, pressed, stays in view doing nothing until the next hand may start.
  ctx.table.g_bButtonPressed[2] = true;
  EXPECT_EQ(Spoken(form.AnNiu[2])->name, u"开始, 不可用");
  EXPECT_FALSE(Spoken(form.AnNiu[2])->usable);
  ctx.table.g_bButtonPressed[2] = false;
  EXPECT_EQ(Spoken(form.AnNiu[2])->name, u"开始");

  // Everything on the table goes with the table area.
  form.Pic1.visible = false;
  EXPECT_FALSE(Spoken(form.Operation[0]));
  EXPECT_FALSE(Spoken(form.cardImage0[1]));
}

TEST_F(SpokenTableTest, AnEmptyHandOrOneABadPacketLeftHasNoCards) {
  SetHand({MakeCard(kHearts, 13, 2), MakeCard(kSpades, 10, 3)});
  ui::Element& leftOver = ctx.MainForm.cardImage0[1];  // still in view, no longer held
  PlayerRecord& me = ctx.rules.g_Players[0];
  me.CardCount = 0;
  EXPECT_FALSE(Spoken(leftOver));
  // A count the record cannot hold is not read past the record, and ends nothing.
  for (const std::int16_t count : {std::int16_t{40}, std::int16_t{-1}}) {
    me.CardCount = count;
    EXPECT_FALSE(Spoken(leftOver)) << count;
  }
  EXPECT_FALSE(core.ended());
  me.CardCount = 0;
}

TEST_F(SpokenTableTest, TheClockSaysTheStepItCountsDownAndWhoseTurnItIs) {
  MainFormModel& form = ctx.MainForm;
  SessionState& s = ctx.session;
  form.Nid[1].text = u"林小燕";
  form.Number.text = u"10";
  PlaceClock(ctx, ClockPhase::Play, 0);
  ShowClock(ctx);

  struct Case {
    bool SessionState::*clock;
    int turn;
    const char16_t* heard;
  };
  const Case cases[] = {
      {&SessionState::playClockRunning, 0, u"出牌 10秒"},
      {&SessionState::playClockRunning, 1, u"林小燕 出牌 10秒"},
      {&SessionState::playClockRunning, 2, u"对家 出牌 10秒"},  // a seat without a name
      {&SessionState::kittyClockRunning, 1, u"林小燕 扣底 10秒"},
      {&SessionState::callClockRunning, 0, u"叫主 10秒"},
      {&SessionState::readyClockRunning, 0, u"准备 10秒"},
      {nullptr, 0, u"剩余10秒"},
  };
  for (const Case& c : cases) {
    StopClocks(s);
    if (c.clock != nullptr) s.*c.clock = true;
    PlaceClock(ctx,
               c.clock == &SessionState::kittyClockRunning ? ClockPhase::Kitty : ClockPhase::Play,
               c.turn);
    const auto clock = Spoken(form.Number);
    ASSERT_TRUE(clock) << Utf8(c.heard);
    EXPECT_EQ(clock->role, ui::SpokenRole::StaticText);
    EXPECT_EQ(clock->name, c.heard) << Utf8(clock->name);
  }

  // The picture of the clock says nothing of its own; a hidden clock nothing at all.
  EXPECT_FALSE(Spoken(form.Time_Img));
  form.Number.visible = false;
  EXPECT_FALSE(Spoken(form.Number));
}

TEST_F(SpokenTableTest, TheSystemLinesAndTheCardsOnTheTableAreText) {
  MainFormModel& form = ctx.MainForm;
  form.Sysmsg[0].clearRows();
  form.Sysmsg[1].clearRows();
  EXPECT_FALSE(Spoken(form.Sysmsg[0]));  // an empty line says nothing
  form.Sysmsg[1].addRow(u"林小燕说道： 好牌");
  EXPECT_EQ(Spoken(form.Sysmsg[1])->name, u"林小燕说道： 好牌");

  // A seat is one line: where, who, coins and title; a seat without a player none.
  form.Nid[1].text = u"林小燕";
  form.Cash[1].text = u"金币：3560";
  form.Level[1].text = u"牌友";
  EXPECT_EQ(Spoken(form.Nid[1])->name, u"左家 林小燕 金币：3560 牌友");
  EXPECT_FALSE(Spoken(form.Cash[1]));
  form.Nid[3].text.clear();
  EXPECT_FALSE(Spoken(form.Nid[3]));

  // A card the left player played, one the user played, and the called card.
  form.Nid[1].text = u"林小燕";
  SetHand({MakeCard(kHearts, 13, 2)});
  ShowCardFace(ctx, 1, 0, FaceCode(MakeCard(kClubs, 14, 20)));
  form.cardImage1[0].visible = true;
  EXPECT_EQ(Spoken(form.cardImage1[0])->name, u"林小燕 梅花A");
  ShowCardFace(ctx, 0, 12, FaceCode(MakeCard(kClubs, 13, 21)));
  form.cardImage0[12].visible = true;
  EXPECT_EQ(Spoken(form.cardImage0[12])->name, u"自己 梅花K");
  // A card lying face down names nothing.
  ShowCardFace(ctx, 3, 0, kCardBackFace);
  form.cardImage3[0].visible = true;
  EXPECT_FALSE(Spoken(form.cardImage3[0]));
}

}  // namespace
}  // namespace quorral::testing

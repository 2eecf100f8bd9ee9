// The table fits its screen: in every layout and in every phase of a hand, the elements a
// player reads or acts on lie on the table, do not cover one another, and their text fits
// its box in the table's own font. The hand is driven by the server's messages on the fake
// platform; Qt is needed only for the font metrics.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/main_form.h"
#include "hand_fixture.h"
#include "qtplatform/window_view.h"
#include "rules/hand_order.h"
#include "rules_fixture.h"
#include "table/kitty_buttons.h"

namespace quorral::testing {
namespace {

// The element's name and rectangle, for a reader of the failure.
std::string NameOf(const ui::Element& e) {
  std::ostringstream out;
  out << e.family << "[" << e.index << "] (" << e.left << "," << e.top << " " << e.width << "x"
      << e.height << ")";
  return out.str();
}

bool Overlap(const ui::Element& a, const ui::Element& b) {
  // Half a pixel of touching is rounding, not covering.
  constexpr double kSlack = 0.5;
  return a.left + kSlack < b.left + b.width && b.left + kSlack < a.left + a.width &&
         a.top + kSlack < b.top + b.height && b.top + kSlack < a.top + a.height;
}

bool Inside(const ui::Element& inner, const ui::Element& outer) {
  constexpr double kSlack = 0.5;
  return inner.left + kSlack >= outer.left && inner.top + kSlack >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width + kSlack &&
         inner.top + inner.height <= outer.top + outer.height + kSlack;
}

// What a player reads or presses on the table. Pictures that are only background (the
// table cloth, the bars, the strip under the room name) are left out: everything may lie
// on them.
const std::set<std::string> kReadOrPressed = {"Tou",         "Nid",         "Cash",
                                              "Level",       "OK",          "Location",
                                              "imgword1",    "imgword2",    "AnNiu",
                                              "Operation",   "imgJiaoZhu",  "ImageGuo",
                                              "ImageGaiPai", "imgKanDiPai", "imgXianShiDiPai",
                                              "imgDeFen",    "imgJishu",    "lab_JiShu",
                                              "labScore",    "imgBaopai",   "ImageZhuangJia",
                                              "Time_Img",    "Number",      "Sysmsg",
                                              "Chat",        "Lbchat",      "TurnMark",
                                              "TrickWinner"};
// The record of the cards gone: its toggle and, once opened, its panel.
const std::set<std::string> kRecordFamilies = {"labRecordKey", "labRecordBack", "labRecord"};

// Families whose members overlap each other by design: a fan of point cards, and the
// record's toggle with its caption set into its face.
const std::set<std::string> kFannedFamilies = {"imgDeFen", "labRecordKey"};

// Pairs drawn one inside the other by design: the inner one must stay inside.
struct Nest {
  std::string inner, outer;
};
const std::vector<Nest> kNests = {
    {"imgXianShiDiPai", "imgBaopai"}, {"lab_JiShu", "imgBaopai"},  {"Number", "Time_Img"},
    {"imgword1", "imgLocation"},      {"imgword2", "imgLocation"}, {"Location", "imgLocation"},
    {"labRecord", "labRecordBack"},
};

// Pairs laid over each other by design: the trump card covers the rank shown in the
// panel's well before trump is known; the turn ring surrounds a portrait.
const std::vector<Nest> kLayered = {{"imgXianShiDiPai", "lab_JiShu"}, {"Tou", "TurnMark"}};
// The room strip stays readable over the end of a long hand, by design.
const std::set<std::string> kOverTheHand = {"imgLocation", "Location", "imgword1", "imgword2"};

bool Paired(const std::vector<Nest>& pairs, const ui::Element& a, const ui::Element& b) {
  for (const Nest& n : pairs)
    if ((a.family == n.inner && b.family == n.outer) ||
        (b.family == n.inner && a.family == n.outer))
      return true;
  return false;
}

// Everything that is wrong with the table as it stands, one line each.
std::vector<std::string> Faults(const Context& ctx) {
  const MainFormModel& form = ctx.MainForm;
  std::vector<const ui::Element*> shown;
  for (const ui::Element& e : form.elements())
    if (e.visible && !e.onWindow &&
        (kReadOrPressed.count(e.family) || kRecordFamilies.count(e.family)) && e.width > 0 &&
        e.height > 0)
      shown.push_back(&e);
  // The cards the user holds (the user's played cards share the family).
  std::set<const ui::Element*> hand;
  for (const HandEntry& entry : HeldCards(ctx.rules.g_Players[0]))
    if (form.cardImage0[entry.Slot].visible) hand.insert(&form.cardImage0[entry.Slot]);

  std::vector<std::string> faults;
  const double tableWidth = form.Pic1.width, tableHeight = form.Pic1.height;
  // Pictures may lie against the table's edge (a tab, a bar); text keeps off it.
  for (const ui::Element* e : shown) {
    const double margin = e->kind == ui::ElementKind::Picture ? -0.5 : 2;
    if (e->left < margin || e->top < margin || e->left + e->width > tableWidth - margin ||
        e->top + e->height > tableHeight - margin)
      faults.push_back(NameOf(*e) + " leaves the table or touches its edge");
  }
  for (const Nest& n : kNests) {
    for (const ui::Element* inner : shown) {
      if (inner->family != n.inner) continue;
      const ui::Element* outer = nullptr;
      for (const ui::Element& e : form.elements())
        if (e.family == n.outer && e.visible) outer = &e;
      if (outer != nullptr && !Inside(*inner, *outer))
        faults.push_back(NameOf(*inner) + " sticks out of " + NameOf(*outer));
    }
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const ui::Element& a = *shown[i];
      const ui::Element& b = *shown[j];
      if (a.family == b.family && kFannedFamilies.count(a.family)) continue;
      if (Paired(kNests, a, b) || Paired(kLayered, a, b)) continue;
      if (Overlap(a, b)) faults.push_back(NameOf(a) + " overlaps " + NameOf(b));
    }
    for (const ui::Element* card : hand)
      if (!kOverTheHand.count(shown[i]->family) && Overlap(*shown[i], *card))
        faults.push_back(NameOf(*shown[i]) + " covers the hand's " + NameOf(*card));
  }

  // Text in the table's font: a label's text within its box, a list's line as high as its
  // box lets it be (lines of system messages are cut at the right by design, never below).
  for (const ui::Element* e : shown) {
    const QFontMetrics metrics(cjkFont(e->fontSize, e->bold));
    const int boxWidth = static_cast<int>(e->width), boxHeight = static_cast<int>(e->height);
    if (e->kind == ui::ElementKind::Label && !e->text.empty()) {
      const QRect needed = metrics.boundingRect(QRect(0, 0, boxWidth, 10000),
                                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                QString::fromStdString(toUtf8(e->text)));
      if (needed.width() > boxWidth || needed.height() > boxHeight)
        faults.push_back(NameOf(*e) + " cannot hold \"" + toUtf8(e->text) + "\" (" +
                         std::to_string(needed.width()) + "x" + std::to_string(needed.height()) +
                         " in " + std::to_string(boxWidth) + "x" + std::to_string(boxHeight) + ")");
    }
    if (e->kind == ui::ElementKind::ListBox) {
      const int ink = metrics.tightBoundingRect(QStringLiteral("国g")).height();
      if (ink > boxHeight)
        faults.push_back(NameOf(*e) + " cuts its line (" + std::to_string(ink) + " px of ink in " +
                         std::to_string(boxHeight) + ")");
    }
  }
  return faults;
}

std::string Lines(const std::vector<std::string>& faults) {
  std::ostringstream out;
  for (const std::string& f : faults) out << "\n  " << f;
  return out.str();
}

struct Screen {
  int width, height;
};
void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

// A hand from the deal to a trick in play, on one screen size, checked at each phase.
class TableFit : public HandTest, public ::testing::WithParamInterface<Screen> {
 protected:
  TableFit() { platform.screen = {GetParam().width, GetParam().height}; }

  void ExpectFits(const char* phase) {
    ASSERT_FALSE(core.ended()) << core.endReason();
    const std::vector<std::string> faults = Faults(ctx);
    EXPECT_TRUE(faults.empty()) << phase << ":" << Lines(faults);
  }
};

// Twelve cards with two sevens: the user may call trump with them.
const std::vector<CardValue> kHandWithSevens =
    Cards({"AS", "7S", "4S", "QH", "7H", "2H", "JC", "9C", "5C", "KD", "6D", "3D"});
const std::vector<CardValue> kKitty = Cards({"AC", "2S", "10H", "7D", "9H", "KH"});

TEST_P(TableFit, EveryPhaseOfAHandFitsTheScreen) {
  ctx.MainForm.Sysmsg[0].addRow(u"第3局开始，红桃7为主。");
  ctx.MainForm.Sysmsg[1].addRow(u"bob：这把打得好！");
  DealAndShow({kHandWithSevens, 7, kUser, 7, 4});
  ExpectFits("the call offers after the deal");

  Receive(KittyPacket(kUser, kKitty));
  ExpectFits("the kitty in the user's hand with the bury button");

  // Back to twelve: the user buries the six kitty cards, which come raised, then the left
  // player leads and the user follows.
  core.enter([&] { PressBuryButton(ctx); });
  ASSERT_EQ(ctx.rules.g_Players[0].CardCount, 12) << "the burial was refused";
  Receive(CounterTurnPacket(kUser));
  ExpectFits("the countering round after the user buried, with the view-kitty button");
  Receive(TurnPacket({.player = kLeft,
                      .next = kLeft,
                      .status = 1,
                      .finalTrump = true,
                      .shownSuit = 4,
                      .trumpSuit = 4}));
  Receive(TurnPacket({.player = kLeft, .next = kTop, .cards = Cards({"KC"}), .suit = 2}));
  Receive(TurnPacket({.player = kTop, .next = kRight, .cards = Cards({"10C"}), .suit = 2}));
  Receive(TurnPacket({.player = kRight, .next = kUser, .cards = Cards({"QC"}), .suit = 2}));
  ExpectFits("the user's turn in a trick with points");

  // Late in a hand the attackers have won three rows of point cards; the rows stand where
  // the reset put them, and each trick with points shows the next ones.
  for (int k = 0; k < 18; ++k) ctx.MainForm.imgDeFen[k].visible = true;
  ExpectFits("three rows of point cards won");

  // The record of the cards gone, opened by its toggle, as full as a hand can make it:
  // every trump and every card of the plain suits in the history.
  core.onMouse({MouseEvent::Kind::Click, "MainForm", "labRecordKey", 0, 1, 5, 5});
  ASSERT_TRUE(ctx.MainForm.labRecordBack.visible);
  core.enter([&] {
    RulesState& r = ctx.rules;
    int row = 0;
    for (int rank = 2; rank <= 16; ++rank) {
      for (const int suit : {8, 4, 2, 1}) {
        if (rank >= 15 && suit != 1) continue;
        const auto k = static_cast<std::size_t>(row / 4), p = static_cast<std::size_t>(row % 4);
        r.g_iPlayedRank[k][p] = static_cast<std::int16_t>(rank);
        r.g_iPlayedSuit[k][p] = static_cast<std::int16_t>(rank >= 15 ? 0 : suit);
        ++row;
      }
    }
    for (int p = 0; p < 4; ++p)
      r.g_iPlayedRank[27][static_cast<std::size_t>(p)] =
          static_cast<std::int16_t>(row / 4 + (p < row % 4 ? 1 : 0));
  });
  ASSERT_EQ(ctx.MainForm.labRecord[4].text, u"0");  // no trump still out
  ExpectFits("the record of the cards gone, every card gone");
}

INSTANTIATE_TEST_SUITE_P(Screens, TableFit,
                         ::testing::Values(Screen{800, 600}, Screen{1024, 768}, Screen{1280, 1024},
                                           Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& screen) {
                           return std::to_string(screen.param.width) + "x" +
                                  std::to_string(screen.param.height);
                         });

}  // namespace
}  // namespace quorral::testing

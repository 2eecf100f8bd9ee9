// The picture tables for both screen scales and loading a picture onto an element.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "client_fixture.h"
#include "media/picture_catalogue.h"
#include "media/picture_loader.h"

namespace quorral::testing {
namespace {

class PicturesOn : public ClientTest {
 protected:
  const PictureTables& LaunchOn(int width, int height) {
    // The screen size is set before Launch because the picture tables are chosen from it at
    // start-up.
    platform.screen = {width, height};
    Launch();
    // A client that ended during start-up would leave tables the checks below cannot trust; its
    // reason is printed.
    EXPECT_FALSE(core.ended()) << core.endReason();
    return ctx.media.pictures;
  }
};

struct TableCase {
  const char* what;
  std::function<int(const PictureTables&)> entry;
  int full;     // on a 1024 x 768 screen
  int reduced;  // on an 800 x 600 screen
};

std::vector<TableCase> TableCases() {
  auto face = [](int code) {
    // A card code is suit * 16 + rank, so the ace of spades is 3 * 16 + 14 = 62. On the full
    // screen a card's id equals its code; codes 2, 32 and 50 hold 0 on both screens.
    return [code](const PictureTables& t) { return t.cardFaces[static_cast<std::size_t>(code)]; };
  };
  return {
      {"ace of spades", face(3 * 16 + 14), 62, 340},
      {"ace of diamonds", face(14), 14, 301},
      {"king of diamonds", face(13), 13, 313},
      {"two of clubs", face(16 + 15), 31, 315},
      {"three of hearts", face(2 * 16 + 3), 35, 329},
      {"queen of spades", face(3 * 16 + 12), 60, 351},
      {"small joker", face(16), 16, 353},
      {"big joker", face(17), 17, 354},
      {"card back", face(18), 18, 18},
      {"no card 2", face(2), 0, 0},
      {"no card 32", face(32), 0, 0},
      {"no card 50", face(50), 0, 0},
      {"left fan of one", [](const PictureTables& t) { return t.leftFans[0]; }, 260, 260},
      {"top fan of one", [](const PictureTables& t) { return t.topFans[0]; }, 260, 260},
      {"right fan of one", [](const PictureTables& t) { return t.rightFans[0]; }, 260, 260},
      {"right fan of twenty", [](const PictureTables& t) { return t.rightFans[19]; }, 279, 279},
      {"left full fan", [](const PictureTables& t) { return t.leftFans[20]; }, 401, 401},
      {"top full fan", [](const PictureTables& t) { return t.topFans[20]; }, 411, 411},
      {"right full fan", [](const PictureTables& t) { return t.rightFans[20]; }, 423, 423},
      {"send", [](const PictureTables& t) { return t.buttons[0]; }, 150, 150},
      {"send highlighted", [](const PictureTables& t) { return t.buttons[1]; }, 151, 151},
      {"chat", [](const PictureTables& t) { return t.buttons[2]; }, 152, 283},
      {"exit highlighted", [](const PictureTables& t) { return t.buttons[19]; }, 169, 300},
      {"green table", [](const PictureTables& t) { return t.dialogButtons[7]; }, 177, 177},
      {"hint", [](const PictureTables& t) { return t.actionButtons[2]; }, 181, 181},
      {"hint highlighted", [](const PictureTables& t) { return t.actionButtons[3]; }, 182, 182},
      {"sort", [](const PictureTables& t) { return t.actionButtons[4]; }, 187, 187},
      {"restore darker", [](const PictureTables& t) { return t.actionButtons[9]; }, 192, 192},
      {"first male face", [](const PictureTables& t) { return t.portraits[0]; }, 240, 240},
      {"last female face", [](const PictureTables& t) { return t.portraits[19]; }, 259, 259},
      {"ready mark 0", [](const PictureTables& t) { return t.readyMarks[0]; }, 280, 280},
      {"ready mark 1", [](const PictureTables& t) { return t.readyMarks[1]; }, 281, 281},
      {"ready mark 2", [](const PictureTables& t) { return t.readyMarks[2]; }, 282, 282},
      {"ready mark 3", [](const PictureTables& t) { return t.readyMarks[3]; }, 280, 280},
  };
}

TEST_F(PicturesOn, FullScreenTablesHoldTheFullSizedPictures) {
  const PictureTables& t = LaunchOn(1024, 768);
  for (const TableCase& c : TableCases()) EXPECT_EQ(c.entry(t), c.full) << c.what;
}

TEST_F(PicturesOn, SmallScreenTablesHoldTheSmallForms) {
  const PictureTables& t = LaunchOn(800, 600);
  for (const TableCase& c : TableCases()) EXPECT_EQ(c.entry(t), c.reduced) << c.what;
}

// Every one of the 52 suit cards has its own small picture: a slip in the formula would
// show one card with another's face.
TEST_F(PicturesOn, SmallCardsAreDistinctAndInTheSmallSet) {
  const PictureTables& t = LaunchOn(800, 600);
  std::set<int> seen;
  for (int suit = 0; suit < 4; ++suit)
    for (int face = 3; face <= 15; ++face) {
      const int id = t.cardFaces[static_cast<std::size_t>(suit * 16 + face)];
      EXPECT_GE(id, 301) << "code " << suit * 16 + face;
      EXPECT_LE(id, 352) << "code " << suit * 16 + face;
      seen.insert(id);
    }
  EXPECT_EQ(seen.size(), 52u);
}

TEST_F(PicturesOn, EveryEntryNamesACataloguedPicture) {
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{800, 600}}) {
    // Each screen size gets its own launched client, since the tables are fixed when a client
    // starts.
    LaunchedClient launched(ScreenSize{width, height});
    ClientCore& client = launched.core;
    const PictureTables& t = client.context().media.pictures;
    std::vector<int> ids(t.cardFaces.begin(), t.cardFaces.end());
    for (const auto* table : {&t.leftFans, &t.topFans, &t.rightFans})
      ids.insert(ids.end(), table->begin(), table->end());
    ids.insert(ids.end(), t.buttons.begin(), t.buttons.end());
    ids.insert(ids.end(), t.dialogButtons.begin(), t.dialogButtons.end());
    ids.insert(ids.end(), t.actionButtons.begin(), t.actionButtons.end());
    ids.insert(ids.end(), t.portraits.begin(), t.portraits.end());
    ids.insert(ids.end(), t.readyMarks.begin(), t.readyMarks.end());
    for (int id : ids) {
      // Zero marks a code with no picture, as the no-card entries show, so only nonzero ids must
      // be in the catalogue.
      if (id != 0) {
        EXPECT_NE(FindPictureRange(id), nullptr) << id << " on " << width << "x" << height;
      }
    }
  }
}

class PictureLoading : public ClientTest {};

TEST_F(PictureLoading, LoadedPictureSizesAnElementThatDoesNotStretch) {
  ui::Element& button = ctx.MainForm.Operation[0];
  button.stretch = false;
  button.place(10, 20, 5, 5);
  // Picture 178 resizes the non-stretching button to 60 x 40 and leaves its position at 10, 20.
  ASSERT_TRUE(LoadPicture(ctx, button, 178));
  EXPECT_EQ(button.pictureId, 178);
  EXPECT_EQ(button.width, 60);
  EXPECT_EQ(button.height, 40);
  EXPECT_EQ(button.left, 10);

  ui::Element& card = ctx.MainForm.cardImage1[0];
  card.stretch = true;
  card.place(0, 0, 80, 108);
  // A stretching element keeps the size it was placed with, 80 x 108, whatever the picture's own
  // size.
  ASSERT_TRUE(LoadPicture(ctx, card, 62));
  EXPECT_EQ(card.width, 80);
  EXPECT_EQ(card.height, 108);
}

TEST_F(PictureLoading, MissingPictureLeavesTheElementAsItWasAndIsReported) {
  platform.missingPictures = {500};
  ui::Element& bury = ctx.MainForm.ImageGaiPai;
  bury.stretch = false;
  // Picture 501 is loaded first so there is a known picture and size for the failed loads to leave
  // unchanged.
  ASSERT_TRUE(LoadPicture(ctx, bury, 501));
  const double width = bury.width, height = bury.height;
  for (int id : {500, 9999, 130}) {  // left out of this build; unknown; an unused range
    EXPECT_FALSE(LoadPicture(ctx, bury, id)) << id;
    EXPECT_EQ(bury.pictureId, 501) << id;
    EXPECT_EQ(bury.width, width) << id;
    EXPECT_EQ(bury.height, height) << id;
  }
  // Each failed load is reported to the platform once, in the order tried.
  EXPECT_EQ(platform.pictureMisses, (std::vector<int>{500, 9999, 130}));
}

}  // namespace
}  // namespace quorral::testing

// The pictures compiled into the client: the same set as the catalogue, at its sizes,
// covering every id the tables and the layout can ask for; and a missing id is reported
// once and never breaks anything.
#include "qtplatform/picture_store.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <set>
#include <vector>

#include "client_fixture.h"
#include "media/picture_catalogue.h"
#include "qtplatform/qt_platform.h"
#include "qtplatform/ready_picture.h"

namespace quorral {
namespace {

std::vector<int> CataloguedIds() {
  std::vector<int> ids;
  for (const PictureRange& range : kPictureRanges)
    for (int id = range.first; id <= range.last; ++id) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(PictureStore, HoldsExactlyTheCataloguedPicturesAtTheirSizes) {
  EXPECT_EQ(PictureStore::ids(), CataloguedIds());
  PictureStore store([](int id) { ADD_FAILURE() << "reported " << id; });
  for (const PictureRange& range : kPictureRanges)
    for (int id = range.first; id <= range.last; ++id) {
      const QImage image = store.image(id);
      ASSERT_FALSE(image.isNull()) << id;
      EXPECT_EQ(image.size(), QSize(range.width, range.height)) << id;
    }
}

// Beside every picture lies its sharp form, drawn at twice the size and marked so that it
// is painted at the picture's size; it is what a picture drawn larger than 1:1 gets.
TEST(PictureStore, EveryPictureHasASharpFormForDrawingLarger) {
  PictureStore store([](int id) { ADD_FAILURE() << "reported " << id; });
  for (const PictureRange& range : kPictureRanges)
    for (int id = range.first; id <= range.last; ++id) {
      const QImage sharp = store.image(id, 1.25);
      ASSERT_FALSE(sharp.isNull()) << id;
      EXPECT_EQ(sharp.size(), QSize(range.width, range.height) * 2) << id;
      EXPECT_EQ(sharp.devicePixelRatio(), 2.0) << id;
      EXPECT_EQ(sharp.deviceIndependentSize().toSize(), QSize(range.width, range.height)) << id;
      // At 1:1 the picture itself, as ever.
      const QImage plain = store.image(id, 1.0);
      EXPECT_EQ(plain.devicePixelRatio(), 1.0) << id;
      EXPECT_EQ(plain, store.image(id)) << id;
    }
}

TEST(PictureStore, UnknownIdDrawnLargerIsReportedOnceToo) {
  std::vector<int> reported;
  PictureStore store([&](int id) { reported.push_back(id); });
  EXPECT_TRUE(store.image(7777, 2.0).isNull());
  EXPECT_TRUE(store.image(7777, 1.0).isNull());
  EXPECT_EQ(reported, std::vector<int>{7777});
}

// Cards and bubbles stand on the table with see-through corners; the cloth has none.
TEST(PictureStore, TransparencySurvivesTheGifRoundTrip) {
  PictureStore store;
  const QImage card = store.image(62);
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(card.pixel(45, 10)), 255);
  const QImage bubble = store.image(451);
  EXPECT_EQ(qAlpha(bubble.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(bubble.pixel(50, 30)), 255);
  EXPECT_FALSE(store.image(design::kGreenTable).hasAlphaChannel());
}

// The ids a launched table can show: its picture tables, every picture the layout put on
// the window, and the ids the game names literally (the call buttons load a face code as
// the id; the markers, bubbles, bury and phrase buttons use fixed ids).
std::set<int> IdsAfterLaunchOn(int width, int height) {
  testing::FakePlatform platform;
  ClientCore core(platform);
  platform.attach(core);
  platform.addWindow(u"Harrowmere");
  platform.screen = {width, height};
  platform.commandLineText = testing::kPlayerLine;
  core.onLoad();
  EXPECT_FALSE(core.ended()) << core.endReason();
  const Context& ctx = core.context();
  const PictureTables& t = ctx.media.pictures;
  std::set<int> ids(t.cardFaces.begin(), t.cardFaces.end());
  for (const auto* table : {&t.leftFans, &t.topFans, &t.rightFans})
    ids.insert(table->begin(), table->end());
  ids.insert(t.buttons.begin(), t.buttons.end());
  ids.insert(t.dialogButtons.begin(), t.dialogButtons.end());
  ids.insert(t.actionButtons.begin(), t.actionButtons.end());
  ids.insert(t.portraits.begin(), t.portraits.end());
  ids.insert(t.readyMarks.begin(), t.readyMarks.end());
  for (const ui::Element& e : ctx.MainForm.elements()) ids.insert(e.pictureId);
  ids.insert(ctx.MainForm.skinPictureId);
  for (int code = 3; code <= 63; ++code)
    if (code % 16 >= 3 || code == 16 || code == 17 || code == 18) ids.insert(code);
  for (int id : {400, 410, 420, 451, 452, 453, 461, 462, 463, 500, 501, 516, 517, 518, 519})
    ids.insert(id);
  ids.erase(0);
  EXPECT_TRUE(platform.pictureMisses.empty());
  return ids;
}

// The ready marks: one look for every seat, whichever of the three pictures a seat's purse
// picks, and no button's body: most of the mark is the cloth seen through it, where a
// table button is opaque over nearly all its box.
TEST(PictureStore, EveryReadyMarkLooksTheSameAndNotLikeAButton) {
  PictureStore store;
  auto opaqueShare = [](const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < argb.height(); ++y)
      for (int x = 0; x < argb.width(); ++x) opaque += qAlpha(argb.pixel(x, y)) > 128;
    return static_cast<double>(opaque) / (argb.width() * argb.height());
  };
  const QImage mark = store.image(280).convertToFormat(QImage::Format_ARGB32);
  for (const int id : {281, 282})
    EXPECT_EQ(store.image(id).convertToFormat(QImage::Format_ARGB32), mark) << id;
  EXPECT_GT(opaqueShare(store.image(152)), 0.8);  // the start button, for comparison
  EXPECT_LT(opaqueShare(mark), 0.6);
}

TEST(PictureStore, EveryPictureATableCanShowIsCompiledIn) {
  PictureStore store([](int id) { ADD_FAILURE() << "no picture " << id; });
  for (const auto& [width, height] :
       {std::pair{1280, 1024}, std::pair{1024, 768}, std::pair{800, 600}}) {
    const std::set<int> ids = IdsAfterLaunchOn(width, height);
    EXPECT_GT(ids.size(), 100u);
    for (int id : ids)
      EXPECT_FALSE(store.image(id).isNull()) << id << " on " << width << "x" << height;
  }
}

TEST(PictureStore, UnknownIdIsReportedOnceAndGivesNoPicture) {
  std::vector<int> reports;
  PictureStore store([&](int id) { reports.push_back(id); });
  for (int id : {9999, 130, -1, 9999, 130}) {
    EXPECT_FALSE(store.contains(id)) << id;
    EXPECT_TRUE(store.image(id).isNull()) << id;
  }
  EXPECT_EQ(reports, (std::vector<int>{9999, 130, -1}));
  EXPECT_TRUE(store.contains(62));
  EXPECT_EQ(reports.size(), 3u);
}

// A picture decoded ahead on a worker thread is the one decoded in place, pixel for
// pixel; asking ahead for a small, a missing or an already decoded picture changes
// nothing, and a missing one is still reported once, when it is drawn.
TEST(PictureStore, DecodingAheadGivesTheSamePictures) {
  std::vector<int> reports;
  PictureStore ahead([&](int id) { reports.push_back(id); });
  PictureStore inPlace;
  const int ids[] = {design::kGreenTable, design::kScoreBoard, 62, 9999};
  for (int id : ids) ahead.decodeAhead(id);
  for (int id : ids) ahead.decodeAhead(id);  // twice: still one decode each
  for (int id : ids) EXPECT_EQ(ahead.image(id), inPlace.image(id)) << id;
  ahead.decodeAhead(design::kGreenTable);  // already decoded
  EXPECT_EQ(ahead.image(design::kGreenTable), inPlace.image(design::kGreenTable));
  EXPECT_EQ(reports, std::vector<int>{9999});
}

// The large pictures of the table's first frame are drawn from their pixels where they lie
// in the program, neither decoded nor copied, in the form the client holds a decoded GIF
// (the large opaque ones as a palette); they draw the very pixels their GIFs decode to.
// Any other picture is held as its GIF alone.
TEST(PictureStore, FirstFramePicturesAreReadyAsTheirGifsDecode) {
  PictureStore store([](int id) { ADD_FAILURE() << "reported " << id; });
  for (int id : design::kReadyPictures) {
    SCOPED_TRACE(id);
    const QImage ready = store.image(id);
    const QResource pixels(QStringLiteral(":/pictures@ready/%1").arg(id));
    ASSERT_TRUE(pixels.isValid());
    EXPECT_EQ(ready.constBits(), pixels.data() + pixels.size() - ready.sizeInBytes());
    QImageReader reader(QStringLiteral(":/pictures/%1").arg(id), "gif");
    const QImage gif = reader.read();
    ASSERT_FALSE(gif.isNull());
    EXPECT_EQ(ready.format(), heldForm(gif).format());
    const QImage::Format drawn =
        gif.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    EXPECT_EQ(ready.convertToFormat(drawn), gif.convertToFormat(drawn));
  }
  EXPECT_FALSE(QResource(QStringLiteral(":/pictures@ready/%1").arg(design::kScoreBoard)).isValid());
}

// Bytes that are not a whole picture give none; rows off four-byte boundaries are copied.
TEST(PictureStore, ReadyPixelsAreCheckedBeforeTheyAreDrawn) {
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(QColor(10, 120, 30));
  picture.setPixel(2, 1, qRgb(200, 0, 0));
  const QByteArray bytes = readyPictureBytes(picture);
  const auto at = [](const QByteArray& b) { return reinterpret_cast<const uchar*>(b.constData()); };
  EXPECT_EQ(readyPictureImage(at(bytes), bytes.size()), picture);

  QByteArray wrongMagic = bytes;
  wrongMagic[3] = '2';
  EXPECT_TRUE(readyPictureImage(at(wrongMagic), wrongMagic.size()).isNull());
  EXPECT_TRUE(readyPictureImage(at(bytes), bytes.size() - 1).isNull());
  QByteArray wrongFormat = bytes;
  wrongFormat[12] = static_cast<char>(QImage::Format_RGB888);
  EXPECT_TRUE(readyPictureImage(at(wrongFormat), wrongFormat.size()).isNull());
  // Read as a palette picture, 32-bit rows are the wrong size.
  QByteArray asPalette = bytes;
  asPalette[12] = static_cast<char>(QImage::Format_Indexed8);
  EXPECT_TRUE(readyPictureImage(at(asPalette), asPalette.size()).isNull());
  EXPECT_TRUE(readyPictureBytes(picture.convertToFormat(QImage::Format_RGB888)).isEmpty());

  QByteArray shifted = QByteArray(1, '\0') + bytes;
  const QImage copied = readyPictureImage(at(shifted) + 1, bytes.size());
  EXPECT_EQ(copied, picture);
  EXPECT_NE(copied.constBits(), at(shifted) + 1 + kReadyPictureHeader);

  // A palette picture, three pixels a row (padded to four), its colours and indices kept.
  const QImage palette = picture.convertToFormat(QImage::Format_Indexed8);
  const QByteArray paletteBytes = readyPictureBytes(palette);
  const QImage back = readyPictureImage(at(paletteBytes), paletteBytes.size());
  ASSERT_EQ(back.format(), QImage::Format_Indexed8);
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture);
  QByteArray tooManyColours = paletteBytes;
  tooManyColours[16] = 1;
  tooManyColours[17] = 1;  // 257
  EXPECT_TRUE(readyPictureImage(at(tooManyColours), tooManyColours.size()).isNull());
}

// A large opaque picture is held as one byte a pixel with its palette; it draws the very
// pixels of the GIF. Pictures with see-through pixels and small ones stay 32-bit.
TEST(PictureStore, LargeOpaquePicturesKeepTheirPaletteAndDrawTheSamePixels) {
  PictureStore store;
  for (const int id : {design::kGreenTable, design::kBlueTable, design::kSmallTable,
                       design::kScoreBoard, design::kTally}) {
    SCOPED_TRACE(id);
    const QImage held = store.image(id);
    EXPECT_EQ(held.format(), QImage::Format_Indexed8);
    QImage canvas(held.size(), QImage::Format_RGB32);
    QPainter(&canvas).drawImage(0, 0, held);
    EXPECT_EQ(canvas, QImage(QStringLiteral(":/pictures/%1").arg(id), "gif")
                          .convertToFormat(QImage::Format_RGB32));
  }
  EXPECT_EQ(store.image(62).format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(store.image(design::kDialog).format(), QImage::Format_RGB32);
}

// Letting go of a hidden window's pictures: a large one goes in both forms and decodes
// again pixel for pixel; a small one stays, as decoding it would fall into a first paint.
TEST(PictureStore, ReleaseLetsGoOfLargePicturesOnly) {
  PictureStore store;
  const QImage cloth = store.image(design::kGreenTable).copy();
  const QImage sharpBoard = store.image(design::kScoreBoard, 2.0).copy();
  const int card = 62;
  store.image(card);
  for (const int id : {design::kGreenTable, design::kScoreBoard, card}) store.release(id);
  EXPECT_FALSE(store.holds(design::kGreenTable));
  EXPECT_FALSE(store.holdsSharp(design::kScoreBoard));
  EXPECT_TRUE(store.holds(card));
  EXPECT_EQ(store.image(design::kGreenTable), cloth);
  EXPECT_EQ(store.image(design::kScoreBoard, 2.0), sharpBoard);
}

// At 1:1 no sharp form is ever decoded; drawn larger, the sharp form replaces the picture
// that stood in for it, ahead or in place.
TEST(PictureStore, OnlyOneFormOfAPictureIsHeldAtATime) {
  PictureStore store;
  for (const int id : {design::kGreenTable, 62}) {
    SCOPED_TRACE(id);
    store.decodeAhead(id, 1.0);
    store.image(id, 1.0);
    EXPECT_TRUE(store.holds(id));
    EXPECT_FALSE(store.holdsSharp(id));

    store.decodeAhead(id, 1.5);
    store.finishDecoding();
    EXPECT_FALSE(store.image(id, 1.5).isNull());
    EXPECT_TRUE(store.holdsSharp(id));
    EXPECT_FALSE(store.holds(id));
  }
}

TEST(PictureStore, PlatformAnswersFromTheCompiledPictures) {
  QtPlatform platform;
  EXPECT_TRUE(platform.hasPicture(18));
  EXPECT_TRUE(platform.hasPicture(design::kGreenTable));
  EXPECT_FALSE(platform.hasPicture(361));  // an unused range, left out of the build
}

}  // namespace
}  // namespace quorral

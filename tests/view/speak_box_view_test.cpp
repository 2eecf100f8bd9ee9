// The speech bubbles as windows of their own: each cut to the outline of its bubble
// picture, drawn with its phrase, placed, faded and kept out of the way of the mouse and
// the keys.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "chat/speak_box.h"
#include "media/picture_catalogue.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/picture_store.h"
#include "sample_table.h"

namespace quorral {
namespace {

class SpeakBoxViewTest : public ::testing::Test {
 protected:
  void Say(int position, const Text& phrase) {
    client.core().enter([&] {
      CreateSpeakBox(client.ctx(), position);
      ShowSpeakBox(client.ctx(), position, phrase, 210, 8, 4, 2000);
    });
    client.windows().sync();
  }
  WindowView& bubble(int position) { return client.windows().speakBox(position); }

  SampleTable client{{1280, 1024}};
};

TEST_F(SpeakBoxViewTest, EachBubbleIsCutToItsPicture) {
  for (int position = 0; position < 4; ++position) {
    SCOPED_TRACE(position);
    Say(position, u"合作愉快！");
    WindowView& view = bubble(position);
    const QImage picture = client.platform().pictures().image(design::kChatBubble + position);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(view.size(), picture.size());
    const QRegion mask = view.mask();
    ASSERT_FALSE(mask.isEmpty());
    // Pixel for pixel: the window is exactly where its picture is opaque, tail included.
    int outside = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const bool opaque = qAlpha(picture.pixel(x, y)) != 0;
        ASSERT_EQ(mask.contains(QPoint(x, y)), opaque) << x << "," << y;
        outside += opaque ? 0 : 1;
      }
    }
    EXPECT_GT(outside, 200);  // the rounded corners and beside the tail
    for (const QPoint corner : {QPoint(0, 0), QPoint(179, 0), QPoint(0, 89), QPoint(179, 89)})
      EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(mask.contains(QPoint(90, 45)));
  }
  // The tails: down-left, left, up, right.
  EXPECT_TRUE(bubble(0).mask().contains(QPoint(23, 80)));
  EXPECT_FALSE(bubble(0).mask().contains(QPoint(90, 82)));
  EXPECT_TRUE(bubble(1).mask().contains(QPoint(8, 50)));
  EXPECT_TRUE(bubble(2).mask().contains(QPoint(80, 10)));
  EXPECT_TRUE(bubble(3).mask().contains(QPoint(172, 50)));
}

TEST_F(SpeakBoxViewTest, TheBubbleShowsItsPhraseAtItsPlaceAndFades) {
  Say(2, u"合作愉快！");
  WindowView& view = bubble(2);
  EXPECT_TRUE(view.isVisible());
  // Over the table area of the framed window (8, 20 from its corner).
  EXPECT_EQ(view.geometry(), QRect(418, 90, 180, 90));
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(view.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(view.windowOpacity(), 0.0);

  // The bubble is drawn, and the phrase in ink on it.
  const QImage drawn = view.grab().toImage();
  const QImage picture = client.platform().pictures().image(design::kChatBubble + 2);
  EXPECT_EQ(drawn.pixel(170, 60), picture.pixel(170, 60));
  const ui::Element& phrase = client.ctx().frmSpeakBox[2].labPhrase;
  int ink = 0;
  for (int y = static_cast<int>(phrase.top); y < phrase.top + 20; ++y)
    for (int x = static_cast<int>(phrase.left); x < phrase.left + phrase.width; ++x)
      if (qGray(drawn.pixel(x, y)) < 120) ++ink;
  EXPECT_GT(ink, 20);

  for (int tick = 0; tick < 10; ++tick)
    client.core().enter([&] { tmrFadeIn2_Timer(client.ctx()); });
  client.windows().sync();
  EXPECT_NEAR(view.windowOpacity(), 80 / 255.0, 0.01);
}

}  // namespace
}  // namespace quorral

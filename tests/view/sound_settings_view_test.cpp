// The sound settings window as a window of its own: drawn from its model over a launched
// client, and a click on an option button reaching the core and changing the button.
// With QUORRAL_SCREENSHOT_DIR set, its pictures are kept there as PNG files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>

#include "media/picture_catalogue.h"
#include "media/pop_up_windows.h"
#include "media/sound_settings.h"
#include "qtplatform/client_windows.h"
#include "qtplatform/picture_store.h"
#include "sample_table.h"

namespace quorral {
namespace {

class SoundSettingsViewTest : public ::testing::Test {
 protected:
  Context& ctx() { return client.ctx(); }
  WindowView& view() { return client.windows().soundSettings(); }
  void enter(const std::function<void()>& work) {
    client.platform().deliver([&] { client.core().enter(work); });
    ASSERT_FALSE(client.core().ended()) << client.core().endReason();
  }
  void click(QPointF at) { press(at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}); }
  void press(QPointF at, std::initializer_list<QEvent::Type> types) {
    for (const QEvent::Type type : types) {
      QMouseEvent event(type, at, view().mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&view(), &event);
    }
  }
  QImage Shot() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // True when the window shows the picture's opaque pixels over exactly the element's place.
  bool Shows(const QImage& shot, const ui::Element& element, int id) {
    const QRect place = view().windowRect(element).toRect();
    const QImage picture =
        client.platform().pictures().image(id).convertToFormat(QImage::Format_ARGB32);
    if (picture.size() != place.size()) return false;
    int opaque = 0, same = 0;
    for (int y = 0; y < place.height(); ++y)
      for (int x = 0; x < place.width(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qAlpha(pixel) < 255) continue;
        ++opaque;
        if (shot.pixel(place.left() + x, place.top() + y) == (pixel | 0xFF000000)) ++same;
      }
    return opaque > 0 && same > opaque * 9 / 10;
  }
  void Keep(const QImage& shot, const char* name) {
    const QString folder = qEnvironmentVariable("QUORRAL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      EXPECT_TRUE(shot.save(QDir(folder).filePath(name)));
    }
  }

  SampleTable client{{1280, 1024}};
};

TEST_F(SoundSettingsViewTest, OptionButtonsAreDrawnAndAClickSwitchesTheOption) {
  enter([&] { ToggleSoundSettings(ctx()); });
  ASSERT_TRUE(view().isVisible());
  EXPECT_TRUE(view().isWindow());
  EXPECT_NE(view().window(), client.table().window());
  EXPECT_NEAR(view().windowOpacity(), 200 / 255.0, 0.01);
  EXPECT_EQ(view().size(), QSize(250, 440));

  const VosSetModel& model = ctx().VosSet;
  const QImage before = Shot();
  Keep(before, "sound-settings.png");
  for (int i = 0; i < kSoundOptions; ++i)
    EXPECT_TRUE(Shows(before, model.Image1[i], design::kSettingLabel + i)) << i;
  EXPECT_TRUE(Shows(before, model.Command2[kSystemSoundOption], 175));  // 开: it is on
  EXPECT_TRUE(Shows(before, model.Command2[kTableColourOption], 177));  // 绿底: it is green
  EXPECT_TRUE(Shows(before, model.Command1[0], 170));
  EXPECT_TRUE(Shows(before, model.Command1[1], 172));

  click(view().windowRect(model.Command2[kSystemSoundOption]).center());
  EXPECT_FALSE(ctx().sound.g_bSystemSoundOn);
  const QImage after = Shot();
  Keep(after, "sound-settings-system-off.png");
  EXPECT_TRUE(Shows(after, model.Command2[kSystemSoundOption], 174));  // 关: now off

  click(view().windowRect(model.Command1[1]).center());  // Cancel
  EXPECT_TRUE(ctx().sound.g_bSystemSoundOn);
  EXPECT_FALSE(view().isVisible());
}

TEST_F(SoundSettingsViewTest, TheTableColourOptionPaintsTheBlueClothUnderTheTable) {
  enter([&] { ToggleSoundSettings(ctx()); });
  const ui::Element& table = ctx().MainForm.Pic1;
  // A point of the cloth that nothing on the sample table covers.
  const QPoint bare = client.table().windowRect(table).topLeft().toPoint() + QPoint(300, 200);
  const QPoint inCloth(300, 200);
  const auto cloth = [&](int id) {
    return client.platform()
        .pictures()
        .image(id)
        .convertToFormat(QImage::Format_RGB32)
        .pixel(inCloth);
  };
  const auto tableShot = [&] {
    return client.table().grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  ASSERT_EQ(tableShot().pixel(bare), cloth(design::kGreenTable));

  click(view().windowRect(ctx().VosSet.Command2[kTableColourOption]).center());
  const QImage blue = tableShot();
  Keep(blue, "table-blue.png");
  EXPECT_EQ(blue.pixel(bare), cloth(design::kBlueTable));
  EXPECT_TRUE(Shows(Shot(), ctx().VosSet.Command2[kTableColourOption], 176));  // 蓝底: now blue
}

// The deck and the two sliders, drawn under their names; the deck button redraws the hand on
// the table, and a press and a drag on a slider's groove move its knob and set its level.
TEST_F(SoundSettingsViewTest, TheDeckAndTheVolumeSlidersAreDrawnAndWork) {
  client.deal();
  enter([&] { ToggleSoundSettings(ctx()); });
  const VosSetModel& model = ctx().VosSet;
  const QImage before = Shot();
  EXPECT_TRUE(Shows(before, model.Image1[kDeckOption], design::kDeckLabel));
  EXPECT_TRUE(Shows(before, model.Image1[kSettingOptions + kTuneSlider], design::kVolumeLabel));
  EXPECT_TRUE(
      Shows(before, model.Image1[kSettingOptions + kSoundsSlider], design::kVolumeLabel + 1));
  EXPECT_TRUE(Shows(before, model.Command2[kDeckOption], design::kUsualDeckButton));
  for (int k = 0; k < kVolumeSliders; ++k)
    EXPECT_TRUE(Shows(before, model.SliderKnob[k], design::kSliderKnob)) << k;

  // A hand card on the table, in the usual deck and then in the four-colour one.
  const ui::Element* card = nullptr;
  for (const ui::Element* e : ctx().MainForm.cardImage0)
    if (e->visible && IsUsualSuitFace(e->pictureId)) card = e;
  ASSERT_NE(card, nullptr) << "the sample table shows no hand";
  const int usual = card->pictureId;
  click(view().windowRect(model.Command2[kDeckOption]).center());
  EXPECT_EQ(card->pictureId, usual + kFourColourOffset);

  // Press a quarter along the tune's groove, drag to three quarters of the sounds' one.
  const QRectF tune = view().windowRect(model.Slider[kTuneSlider]);
  press({tune.left() + 7 + (tune.width() - 14) * 0.25, tune.center().y()},
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
  EXPECT_EQ(ctx().media.preferences.tuneVolume, 25);
  const QRectF sounds = view().windowRect(model.Slider[kSoundsSlider]);
  press({sounds.left() + 20, sounds.center().y()}, {QEvent::MouseButtonPress});
  QMouseEvent drag(QEvent::MouseMove,
                   QPointF(sounds.left() + 7 + (sounds.width() - 14) * 0.75, sounds.center().y()),
                   view().mapToGlobal(QPointF(sounds.left() + 7 + (sounds.width() - 14) * 0.75,
                                              sounds.center().y())),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view(), &drag);
  press({sounds.left() + 7 + (sounds.width() - 14) * 0.75, sounds.center().y()},
        {QEvent::MouseButtonRelease});
  EXPECT_EQ(ctx().media.preferences.soundsVolume, 75);
  const QImage after = Shot();
  Keep(after, "settings-window.png");
  EXPECT_TRUE(Shows(after, model.SliderKnob[kTuneSlider], design::kSliderKnob));
  EXPECT_TRUE(Shows(after, model.Command2[kDeckOption], design::kFourColourButton));
  EXPECT_NEAR(view().windowRect(model.SliderKnob[kTuneSlider]).center().x(),
              tune.left() + 7 + (tune.width() - 14) * 0.25, 1.0);
}

}  // namespace
}  // namespace quorral

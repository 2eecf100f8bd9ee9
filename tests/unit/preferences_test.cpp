// The player's remembered choices on the fake platform: the deck and the two volume levels
// read at launch from the client's own file (a damaged one reads as defaults), written when
// the settings window changes them, the deck redrawing the cards on the table at once and
// the levels reaching the sound output.
#include "media/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "media/picture_catalogue.h"
#include "media/pop_up_windows.h"
#include "media/sound_settings.h"
#include "table/card_faces.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

namespace fs = std::filesystem;
using Levels = FakePlatform::SoundLevels;

constexpr int kAceOfSpades = 3 * 16 + 14;     // face code and large picture 62
constexpr int kTenOfClubs = 1 * 16 + 10;      // 26
constexpr int kKingOfDiamonds = 0 * 16 + 13;  // 13
constexpr int kBigJoker = 17;
constexpr int kBack = 18;

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class PreferencesTest : public TableTest {
 protected:
  std::string Path() { return PreferencesPath(ctx); }
  void Settings(MouseEvent::Kind kind, const char* family, int index, double x = 0) {
    core.onMouse({kind, "VosSet", family, index, 1, x, 0});
  }
  // A press on a slider's groove at x, a drag to each of `to`, and the release at the last.
  void Drag(int slider, double x, std::initializer_list<double> to = {}) {
    Settings(MouseEvent::Kind::Down, "Slider", slider, x);
    double last = x;
    for (const double next : to) {
      core.onMouse({MouseEvent::Kind::Move, "VosSet", "Slider", slider, 0, next, 0});
      last = next;
    }
    Settings(MouseEvent::Kind::Up, "Slider", slider, last);
  }
  // x on a slider's groove for a level: the knob's centre runs 7 pixels in from each end.
  double XFor(int slider, int level) {
    return 7 + (ctx.VosSet.Slider[slider].width - 14) * level / 100.0;
  }
  Preferences ReadBack() {
    const Preferences now = ctx.media.preferences;
    LoadPreferences(ctx);
    const Preferences read = ctx.media.preferences;
    ctx.media.preferences = now;
    return read;
  }
};

TEST_F(PreferencesTest, WithoutAFileTheUsualDeckAndFullVolumesReachTheOutputAtLaunch) {
  EXPECT_FALSE(fs::exists(Path()));
  EXPECT_EQ(ctx.media.preferences, Preferences{});
  ASSERT_FALSE(platform.soundLevels.empty());
  EXPECT_EQ(platform.soundLevels.back(), (Levels{100, 100}));
  EXPECT_EQ(fs::path(Path()).filename(), "preferences.ini");
  EXPECT_EQ(fs::path(Path()).parent_path(), fs::path(platform.userConfigFolder()));
}

// What the window changes is written at once and reads back the same, and the file is the
// client's own, in the configuration folder.
TEST_F(PreferencesTest, ChoicesMadeInTheWindowAreWrittenAndReadBack) {
  ToggleSoundSettings(ctx);
  Settings(MouseEvent::Kind::Click, "Command2", kDeckOption);
  Drag(kTuneSlider, XFor(kTuneSlider, 20), {XFor(kTuneSlider, 60), XFor(kTuneSlider, 35)});
  Drag(kSoundsSlider, XFor(kSoundsSlider, 80));
  Settings(MouseEvent::Kind::Click, "Command1", 0);  // OK

  const Preferences chosen{true, 35, 80};
  EXPECT_EQ(ctx.media.preferences, chosen);
  EXPECT_EQ(ReadBack(), chosen);
  const std::string text = ReadFile(Path());
  EXPECT_NE(text.find("deck=four-colour"), std::string::npos) << text;
  EXPECT_NE(text.find("tune_volume=35"), std::string::npos) << text;
  EXPECT_NE(text.find("sounds_volume=80"), std::string::npos) << text;

  // And back to the usual deck.
  ToggleSoundSettings(ctx);
  Settings(MouseEvent::Kind::Click, "Command2", kDeckOption);
  EXPECT_FALSE(ReadBack().fourColourDeck);
}

// A client launched over a file starts with its choices: the levels reach the output
// before the tune plays, and the first card shown comes in the four-colour deck.
TEST(PreferencesLaunchTest, LaunchReadsTheFileBeforeTheTunePlays) {
  FakePlatform platform;
  ClientCore core{platform};
  const std::string path = (fs::path(platform.userConfigFolder()) / "preferences.ini").string();
  WriteFile(path, "[preferences]\r\ndeck=four-colour\r\ntune_volume=40\r\nsounds_volume=70\r\n");
  platform.attach(core);
  platform.addWindow(u"Harrowmere");
  platform.commandLineText = kPlayerLine;
  core.onLoad();
  ASSERT_FALSE(core.ended()) << core.endReason();
  Context& ctx = core.context();
  EXPECT_EQ(ctx.media.preferences, (Preferences{true, 40, 70}));
  ASSERT_FALSE(platform.soundLevels.empty());
  EXPECT_EQ(platform.soundLevels.front(), (Levels{40, 70}));
  ASSERT_FALSE(platform.soundPlays.empty());  // the tune, after the levels were set
  ShowCardFace(ctx, 0, 0, kAceOfSpades);
  EXPECT_EQ(ctx.MainForm.cardImage0[0].pictureId, kFourColourOffset + 62);
}

// A damaged file, a value out of range or of the wrong kind: that key reads as its default,
// the others as written, and nothing fails.
TEST_F(PreferencesTest, DamagedOrOutOfRangeValuesReadAsTheirDefaults) {
  struct Case {
    const char* what;
    std::string bytes;
    Preferences expected;
  };
  const Case cases[] = {
      {"all good",
       "[preferences]\ndeck=four-colour\ntune_volume=0\nsounds_volume=100\n",
       {true, 0, 100}},
      {"above 100 and below 0",
       "[preferences]\ndeck=four-colour\ntune_volume=101\nsounds_volume=-5\n",
       {true, 100, 100}},
      {"not numbers", "[preferences]\ntune_volume=loud\nsounds_volume=5O\n", {false, 100, 100}},
      {"a sign, an overlong number",
       "[preferences]\ntune_volume=+50\nsounds_volume=00000000000000000000007\n",
       {false, 100, 100}},
      {"spaces round a value count for nothing",
       "[preferences]\ntune_volume=  45  \n",
       {false, 45, 100}},
      {"an unknown deck", "[preferences]\ndeck=tarot\ntune_volume=30\n", {false, 30, 100}},
      {"another section", "[sound]\ndeck=four-colour\ntune_volume=30\n", {}},
      {"cut off in a line", "[preferences]\ndeck=four-colour\ntune_vol", {true, 100, 100}},
      {"not text at all", std::string("\xff\xfe\x00\x01[pref\x80\x81\n=\n\x00", 15), {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Path(), c.bytes);
    ctx.media.preferences = Preferences{true, 1, 2};  // whatever stood before
    LoadPreferences(ctx);
    EXPECT_EQ(ctx.media.preferences, c.expected);
    EXPECT_EQ(platform.soundLevels.back(),
              (Levels{c.expected.tuneVolume, c.expected.soundsVolume}));
  }
}

// A file that cannot be read (a folder in its place) reads as defaults, and cannot be
// written: the choice still holds for this run and the client goes on.
TEST_F(PreferencesTest, AnUnreadableFileGivesDefaultsAndAFailedWriteKeepsTheChoice) {
  fs::create_directories(Path());
  LoadPreferences(ctx);
  EXPECT_EQ(ctx.media.preferences, Preferences{});
  ToggleSoundSettings(ctx);
  Settings(MouseEvent::Kind::Click, "Command2", kDeckOption);
  EXPECT_FALSE(core.ended());
  EXPECT_TRUE(ctx.media.preferences.fourColourDeck);
  EXPECT_FALSE(SavePreferences(ctx));
  EXPECT_TRUE(fs::is_directory(Path()));
}

// The deck switches every card picture already shown — the hand, a trick, on both table
// sizes — and leaves the jokers, the back and every other picture as they are; a card shown
// afterwards comes in the chosen deck.
TEST_F(PreferencesTest, SwitchingTheDeckRedrawsTheCardsOnTheTableAtOnce) {
  ShowCardFace(ctx, 0, 0, kAceOfSpades);
  ShowCardFace(ctx, 0, 1, kTenOfClubs);
  ShowCardFace(ctx, 0, 2, kBigJoker);
  ShowCardFace(ctx, 2, 0, kKingOfDiamonds);  // the top player's play
  ShowCardFace(ctx, 1, 0, kBack);
  const auto pictures = [&] {
    return std::vector<int>{
        ctx.MainForm.cardImage0[0].pictureId, ctx.MainForm.cardImage0[1].pictureId,
        ctx.MainForm.cardImage0[2].pictureId, ctx.MainForm.cardImage2[0].pictureId,
        ctx.MainForm.cardImage1[0].pictureId, ctx.MainForm.Pic1.pictureId};
  };
  const std::vector<int> usual = pictures();
  EXPECT_EQ(usual, (std::vector<int>{62, 26, 17, 13, 18, design::kGreenTable}));

  ChooseDeck(ctx, true);
  EXPECT_EQ(pictures(), (std::vector<int>{2062, 2026, 17, 2013, 18, design::kGreenTable}));
  ShowCardFace(ctx, 0, 3, kKingOfDiamonds);
  EXPECT_EQ(ctx.MainForm.cardImage0[3].pictureId, 2013);
  ChooseDeck(ctx, true);  // choosing it again changes nothing
  EXPECT_EQ(pictures()[0], 2062);

  ChooseDeck(ctx, false);
  EXPECT_EQ(pictures(), usual);
  EXPECT_EQ(ctx.MainForm.cardImage0[3].pictureId, 13);
}

TEST(PreferencesSmallScreenTest, TheReducedTablesSmallCardsSwitchToo) {
  LaunchedClient small({800, 600});
  Context& ctx = small.ctx;
  ShowCardFace(ctx, 0, 0, kAceOfSpades);
  EXPECT_EQ(ctx.MainForm.cardImage0[0].pictureId, 340);
  ChooseDeck(ctx, true);
  EXPECT_EQ(ctx.MainForm.cardImage0[0].pictureId, 2340);
  ShowCardFace(ctx, 0, 1, kBigJoker);
  EXPECT_EQ(ctx.MainForm.cardImage0[1].pictureId, 354);
}

// The deck option sits with the others: its button reads the deck that stands, and Cancel
// undoes it (also on disk).
TEST_F(PreferencesTest, TheDeckOptionReadsTheDeckAndCancelUndoesIt) {
  ShowCardFace(ctx, 0, 0, kAceOfSpades);
  ToggleSoundSettings(ctx);
  const VosSetModel& w = ctx.VosSet;
  EXPECT_EQ(w.Image1[kDeckOption].pictureId, design::kDeckLabel);
  EXPECT_EQ(w.Command2[kDeckOption].pictureId, design::kUsualDeckButton);
  Settings(MouseEvent::Kind::Click, "Command2", kDeckOption);
  EXPECT_EQ(w.Command2[kDeckOption].pictureId, design::kFourColourButton);
  EXPECT_EQ(ctx.MainForm.cardImage0[0].pictureId, 2062);
  Settings(MouseEvent::Kind::Click, "Command1", 1);  // Cancel
  EXPECT_EQ(w.Command2[kDeckOption].pictureId, design::kUsualDeckButton);
  EXPECT_EQ(ctx.MainForm.cardImage0[0].pictureId, 62);
  EXPECT_FALSE(ReadBack().fourColourDeck);
}

// Each slider sets its own level on the output, the knob follows, presses beyond the ends
// give the ends, a move over a groove that was not pressed does nothing, and Cancel puts
// both levels back where the window found them.
TEST_F(PreferencesTest, SlidersSetTheTwoLevelsOnTheOutputApart) {
  ToggleSoundSettings(ctx);
  const VosSetModel& w = ctx.VosSet;
  const ui::Element& groove = w.Slider[kTuneSlider];
  const ui::Element& knob = w.SliderKnob[kTuneSlider];
  EXPECT_DOUBLE_EQ(knob.left + knob.width / 2, groove.left + groove.width - 7);  // at 100

  Drag(kTuneSlider, XFor(kTuneSlider, 50));
  EXPECT_EQ(platform.soundLevels.back(), (Levels{50, 100}));
  EXPECT_DOUBLE_EQ(knob.left + knob.width / 2, groove.left + groove.width / 2);
  Drag(kSoundsSlider, XFor(kSoundsSlider, 25));
  EXPECT_EQ(platform.soundLevels.back(), (Levels{50, 25}));
  Drag(kSoundsSlider, -40);
  EXPECT_EQ(platform.soundLevels.back(), (Levels{50, 0}));
  Drag(kTuneSlider, 1000);
  EXPECT_EQ(platform.soundLevels.back(), (Levels{100, 0}));

  const std::size_t calls = platform.soundLevels.size();
  core.onMouse({MouseEvent::Kind::Move, "VosSet", "Slider", kSoundsSlider, 0, 50, 0});
  EXPECT_EQ(platform.soundLevels.size(), calls);

  Settings(MouseEvent::Kind::Click, "Command1", 1);  // Cancel
  EXPECT_EQ(platform.soundLevels.back(), (Levels{100, 100}));
  EXPECT_EQ(ReadBack(), Preferences{});
  EXPECT_DOUBLE_EQ(w.SliderKnob[kSoundsSlider].left + 7, groove.left + groove.width - 7);
}

// A drag that never saw its release (the window hidden by F1 in the middle) is written at OK.
TEST_F(PreferencesTest, ALevelLeftWithoutItsReleaseIsWrittenAtOk) {
  ToggleSoundSettings(ctx);
  Settings(MouseEvent::Kind::Down, "Slider", kTuneSlider, XFor(kTuneSlider, 10));
  core.onMouse(
      {MouseEvent::Kind::Move, "VosSet", "Slider", kTuneSlider, 0, XFor(kTuneSlider, 30), 0});
  EXPECT_EQ(ReadBack().tuneVolume, 100);  // nothing written while the drag goes on
  ToggleSoundSettings(ctx);               // hidden
  ToggleSoundSettings(ctx);
  Settings(MouseEvent::Kind::Click, "Command1", 0);
  EXPECT_EQ(ReadBack().tuneVolume, 30);
}

}  // namespace
}  // namespace quorral::testing

// The table's sounds on the fake platform: the tune at launch, the one current sound that
// every new sound replaces, the three switches, the failures that switch sound off, and
// the sound settings window with its change marks and the table's colour.
#include "media/sound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "media/picture_catalogue.h"
#include "media/pop_up_windows.h"
#include "media/sound_settings.h"
#include "table/actions.h"
#include "table_fixture.h"

namespace quorral::testing {
namespace {

using Names = std::vector<std::string>;

// Picture ids of the window's buttons; an option button reads what stands: 关 or 开, and
// the table's colour.
constexpr int kOk = 170, kCancel = 172, kReadsOff = 174, kReadsOn = 175, kReadsBlue = 176,
              kReadsGreen = 177;

// Every test starts in an active hand holding four cards, with the tune already playing from
// launch.
class SoundTest : public TableTest {
 public:
  // A left press on a card of the hand, lowered before it.
  void RaiseCard(int slot) {
    ctx.MainForm.cardImage0[slot].top = ctx.table.g_iHandTop;
    Press("cardImage0", slot);
  }
  // The play clock's last seconds, as the pump steps it: one warning a second below 6.
  void RunPlayClockFrom(int seconds, int forSeconds) {
    // playTicks is reset so seconds are counted from this call; the clock is stopped afterwards so
    // no later step gets warnings. From 8 for 4 s it reaches 7, 6, 5, 4 and warns at 5 and 4.
    ctx.session.playClockRunning = true;
    ctx.session.g_iCountdown = static_cast<std::int16_t>(seconds);
    ctx.session.playTicks = 0;
    platform.runFor(1000 * forSeconds);
    ctx.session.playClockRunning = false;
  }

 protected:
  void SetUp() override {
    TableTest::SetUp();
    ctx.session.g_bHandActive = true;
    SetHand(Cards({"AS", "KS", "QS", "3D"}));
  }

  void Settings(const char* family, int index) {
    // A left click on one button of the settings window, by family and index.
    core.onMouse({MouseEvent::Kind::Click, "VosSet", family, index, 1, 0, 0});
  }
  void Option(int option) { Settings("Command2", option); }
  void Ok() { Settings("Command1", 0); }
  void Cancel() { Settings("Command1", 1); }
  Names PlaysSince(std::size_t first) const {
    const Names all = platform.soundPlayNames();
    // first is clamped to the list's size, so asking past the end gives an empty list.
    return Names(all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end());
  }
  std::string Playing() const {
    const FakePlatform::SoundPlay* now = platform.soundPlaying();
    // Only the file name of the current sound, or empty when nothing plays.
    return now == nullptr ? "" : std::filesystem::path(now->path).filename().string();
  }
  std::array<bool, 4> Switches() const {
    const SoundState& s = ctx.sound;
    // Order matches the four option buttons: music, system, function, table colour.
    return {s.g_bMusicOn, s.g_bSystemSoundOn, s.g_bFunctionSoundOn, s.g_bBlueTable};
  }
  std::array<int, 4> OptionPictures() const {
    std::array<int, 4> ids{};
    for (int i = 0; i < 4; ++i) ids[static_cast<std::size_t>(i)] = ctx.VosSet.Command2[i].pictureId;
    return ids;
  }
};

TEST_F(SoundTest, LaunchPlaysTheTuneLoopedFromTheCommonFolderBesideTheProgram) {
  const std::filesystem::path common =
      std::filesystem::path(platform.programFolder()) / ".." / "common";
  EXPECT_TRUE(platform.soundIsOpen());
  ASSERT_EQ(platform.soundPlays.size(), 1u);
  EXPECT_EQ(platform.soundPlays[0].path, (common / "music" / "majiang.wav").string());
  EXPECT_TRUE(platform.soundPlays[0].loop);
  // Volume 0 is full volume: SetWaveVolume maps 3000 to 0, as the range test shows.
  EXPECT_EQ(platform.soundVolumes, std::vector<int>{0});  // full volume
  EXPECT_EQ(ctx.sound.musicFiles[kMusicWarning], (common / "music" / "tishi.wav").string());
  EXPECT_EQ(ctx.sound.tianjinFolder, (common / "tianjin").string());

  // The first press on a card plays sys020 from the pk folder beside the music folder.
  Press("cardImage0", 1);
  EXPECT_EQ(platform.soundPlays.back().path, (common / "pk" / "sys020.wav").string());
}

TEST_F(SoundTest, AnEventSoundStopsTheTuneForGoodUntilTheMusicOptionIsSwitchedAgain) {
  Press("cardImage0", 1);
  Press("cardImage0", 1);
  // The second press's sound replaced the first, and the tune does not come back by itself.
  EXPECT_EQ(Playing(), "sys030.wav");
  RunPlayClockFrom(20, 10);  // time passes, the clock runs: the tune stays away
  EXPECT_EQ(PlaysSince(0), (Names{"majiang.wav", "sys020.wav", "sys030.wav"}));

  ToggleSoundSettings(ctx);
  Option(kMusicOption);  // off: whatever plays stops
  EXPECT_EQ(Playing(), "");
  EXPECT_FALSE(ctx.sound.g_bMusicOn);
  // Switching music on again restarts the tune from its start and looped, which shows as a new
  // play.
  Option(kMusicOption);  // on: the tune from its start, looped, at full volume
  EXPECT_EQ(Playing(), "majiang.wav");
  EXPECT_TRUE(platform.soundPlaying()->loop);
  EXPECT_EQ(platform.soundVolumes.back(), 0);
  EXPECT_EQ(PlaysSince(3), Names{"majiang.wav"});
}

// Which switch lets each sound through: every sound is tried with each switch off in turn.
struct GateCase {
  const char* what;
  // A plain function pointer, so only lambdas without captures fit.
  void (*action)(SoundTest& test, Context& ctx);
  bool SoundState::*gate;  // null: played whatever the switches say
  const char* file;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.what;
}

class SoundGateTest : public SoundTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(SoundGateTest, EachSwitchGatesItsOwnSounds) {
  const GateCase& c = GetParam();
  // Each switch is turned off alone with the other two on; the sound must be missing only when the
  // switch off is its gate, and a null gate never matches, so it always plays.
  for (bool SoundState::*off :
       {&SoundState::g_bMusicOn, &SoundState::g_bSystemSoundOn, &SoundState::g_bFunctionSoundOn}) {
    ctx.sound.g_bMusicOn = ctx.sound.g_bSystemSoundOn = ctx.sound.g_bFunctionSoundOn = true;
    ctx.sound.*off = false;
    const std::size_t before = platform.soundPlays.size();
    c.action(*this, ctx);
    const Names expected = off == c.gate ? Names{} : Names{c.file};
    EXPECT_EQ(PlaysSince(before), expected)
        << "switch off: "
        << (off == &SoundState::g_bMusicOn         ? "music"
            : off == &SoundState::g_bSystemSoundOn ? "system"
                                                   : "function");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, SoundGateTest,
    ::testing::Values(GateCase{"card raised", [](SoundTest& t, Context&) { t.RaiseCard(0); },
                               &SoundState::g_bSystemSoundOn, "sys020.wav"},
                      GateCase{"hint", [](SoundTest&, Context& c) { PressHintButton(c); },
                               &SoundState::g_bSystemSoundOn, "sys110.wav"},
                      GateCase{"countdown warning",
                               [](SoundTest& t, Context&) { t.RunPlayClockFrom(6, 1); },
                               &SoundState::g_bFunctionSoundOn, "tishi.wav"},
                      GateCase{"spoken phrase",
                               [](SoundTest&, Context& c) { PlaySpokenPhrase(c, "v27011a3.wav"); },
                               nullptr, "v27011a3.wav"}),
    [](const auto& info) {
      // googletest names may hold only letters, digits and underscores, so the spaces become
      // underscores.
      std::string name = info.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(SoundTest, CountdownWarnsOnceASecondBelowSixSeconds) {
  const std::size_t before = platform.soundPlays.size();
  RunPlayClockFrom(8, 4);  // 7, 6, 5, 4 left
  // Only seconds 5 and 4 are below six, so two warnings, neither looped.
  EXPECT_EQ(PlaysSince(before), (Names{"tishi.wav", "tishi.wav"}));
  EXPECT_FALSE(platform.soundPlays.back().loop);
}

TEST_F(SoundTest, SpokenPhraseStopsWhatPlaysAndPlaysAtFullVolume) {
  // With every switch off, the spoken phrase still stops the tune and plays from the tianjin
  // folder at full volume.
  ctx.sound.g_bMusicOn = ctx.sound.g_bSystemSoundOn = ctx.sound.g_bFunctionSoundOn = false;
  const int stopsBefore = platform.soundStops;
  PlaySpokenPhrase(ctx, "v27011a3.wav");
  EXPECT_EQ(platform.soundStops, stopsBefore + 1);  // the tune
  EXPECT_EQ(platform.soundPlays.back().path,
            (std::filesystem::path(ctx.sound.tianjinFolder) / "v27011a3.wav").string());
  EXPECT_EQ(platform.soundVolumes.back(), 0);
}

TEST_F(SoundTest, SpokenPhraseNamesThatCouldLeaveTheFolderAreRefusedAndChangeNothing) {
  // Rejected forms: parent folders, subfolders, absolute paths, other extensions, an empty stem,
  // spaces, an empty name and a trailing slash.
  for (const char* name : {"../music/majiang.wav", "sub/v27.wav", "/etc/passwd", "..", "v27.mp3",
                           ".wav", "", "v 27.wav", "v27.wav/"}) {
    SCOPED_TRACE(name);
    PlaySpokenPhrase(ctx, name);
    // Each refusal leaves the launch tune as the only play and does not touch the function switch.
    EXPECT_EQ(platform.soundPlays.size(), 1u);
    EXPECT_EQ(Playing(), "majiang.wav");
    EXPECT_TRUE(ctx.sound.g_bFunctionSoundOn);
  }
}

TEST_F(SoundTest, VolumeOutsideItsRangeIsIgnored) {
  // Valid volumes 0 to 3000 are sent as volume minus 3000: 0 gives -3000, 1500 gives -1500, 3000
  // gives 0; -1 and 3001 send nothing.
  const std::pair<int, std::vector<int>> cases[] = {
      {-1, {}}, {3001, {}}, {0, {-3000}}, {3000, {0}}, {1500, {-1500}}};
  for (const auto& [volume, expected] : cases) {
    SCOPED_TRACE(volume);
    platform.soundVolumes.clear();
    SetWaveVolume(ctx, volume);
    EXPECT_EQ(platform.soundVolumes, expected);
  }
  EXPECT_TRUE(ctx.sound.g_bFunctionSoundOn);
}

TEST_F(SoundTest, AMissingWarningFileTurnsTheWarningOffButNotTheOtherSounds) {
  platform.missingSoundFiles = {"tishi.wav"};
  const std::size_t before = platform.soundPlays.size();
  // The first warning fails and clears the function switch, so the later seconds try no more
  // warnings.
  RunPlayClockFrom(5, 3);
  EXPECT_FALSE(ctx.sound.g_bFunctionSoundOn);
  EXPECT_TRUE(ctx.sound.g_bSystemSoundOn);
  EXPECT_TRUE(ctx.sound.g_bMusicOn);
  EXPECT_EQ(Playing(), "");  // the failed play took the tune's place
  RaiseCard(0);
  // The system sound of the raised card is still played.
  EXPECT_EQ(PlaysSince(before), Names{"sys020.wav"});
}

TEST_F(SoundTest, UnloadStopsTheCurrentSoundWhileFunctionSoundsAreOn) {
  core.onUnload();
  EXPECT_EQ(Playing(), "");
  EXPECT_TRUE(core.ended());
}

using SoundFailureTest = ClientTest;

TEST_F(SoundFailureTest, AnOutputThatFailsAtLaunchClearsTheFunctionSwitchOnly) {
  // The output fails as the client opens it, so even the tune is never played.
  platform.soundDeviceFails = true;
  Launch();
  ASSERT_FALSE(core.ended());
  EXPECT_FALSE(ctx.sound.g_bFunctionSoundOn);
  EXPECT_TRUE(ctx.sound.g_bSystemSoundOn);
  EXPECT_TRUE(ctx.sound.g_bMusicOn);
  EXPECT_TRUE(platform.soundPlays.empty());
  EXPECT_TRUE(platform.messageBoxes.empty());  // never shown

  // Switched on again in the settings window, it fails again at the next play: the
  // output is not opened a second time.
  ToggleSoundSettings(ctx);
  // The function option reads off because the failure cleared its switch.
  EXPECT_EQ(ctx.VosSet.Command2[kFunctionSoundOption].pictureId, kReadsOff);
  core.onMouse({MouseEvent::Kind::Click, "VosSet", "Command2", kFunctionSoundOption, 1, 0, 0});
  EXPECT_TRUE(ctx.sound.g_bFunctionSoundOn);
  PlayWarningSound(ctx);
  // The failed play clears the switch again, and the output stays closed.
  EXPECT_FALSE(ctx.sound.g_bFunctionSoundOn);
  EXPECT_FALSE(platform.soundIsOpen());
  EXPECT_TRUE(platform.soundPlays.empty());
}

TEST_F(SoundTest, SettingsWindowStandsAtTheLowerRightOfTheTableWithItsPictures) {
  ctx.MainForm.left = 30;
  ctx.MainForm.top = 20;
  ToggleSoundSettings(ctx);
  const VosSetModel& w = ctx.VosSet;
  ASSERT_TRUE(w.visible);
  const ui::Element& table = ctx.MainForm.Pic1;
  // With the table form at 30, 20, the window's right edge sits 0.1 of its width inside the
  // table's right edge.
  EXPECT_DOUBLE_EQ(w.left, 30 + table.left + table.width - 1.1 * w.width);
  EXPECT_DOUBLE_EQ(w.top, 20 + table.top + table.height - 1.35 * w.height);
  EXPECT_EQ(w.caption, u"音效设置");
  EXPECT_LT(w.opacity, 255);
  EXPECT_EQ(OptionPictures(), (std::array<int, 4>{kReadsOn, kReadsOn, kReadsOn, kReadsGreen}));
  EXPECT_EQ(w.Command1[0].pictureId, kOk);
  EXPECT_EQ(w.Command1[1].pictureId, kCancel);
  // OK and Cancel stand 1.4 × 65 apart.
  EXPECT_DOUBLE_EQ(w.Command1[1].left - w.Command1[0].left, 1.4 * 65);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(w.Image1[i].pictureId, design::kSettingLabel + i);
    // Each option button stands 20 right of its label and 3 below its top.
    EXPECT_DOUBLE_EQ(w.Command2[i].left, w.Image1[i].left + w.Image1[i].width + 20);
    EXPECT_DOUBLE_EQ(w.Command2[i].top, w.Image1[i].top + 3);
  }
  ToggleSoundSettings(ctx);
  EXPECT_FALSE(w.visible);
}

TEST_F(SoundTest, EachOptionTwiceThenCancelChangesNothing) {
  ToggleSoundSettings(ctx);
  const auto switches = Switches();
  const auto pictures = OptionPictures();
  for (int option = 0; option < 4; ++option) {
    SCOPED_TRACE(option);
    // The window opened above is closed, then opened again whenever it is not visible, so each
    // option is tried in a freshly opened window.
    ToggleSoundSettings(ctx);
    if (!ctx.VosSet.visible) ToggleSoundSettings(ctx);
    Option(option);
    Option(option);
    const std::size_t plays = platform.soundPlays.size();
    // An option switched twice is back where it stood, so Cancel has nothing to undo and plays
    // nothing.
    Cancel();
    EXPECT_FALSE(ctx.VosSet.visible);
    EXPECT_EQ(Switches(), switches);
    EXPECT_EQ(OptionPictures(), pictures);
    EXPECT_EQ(platform.soundPlays.size(), plays);  // nothing applied again
    EXPECT_EQ(ctx.MainForm.Pic1.pictureId, design::kGreenTable);
  }
}

TEST_F(SoundTest, CancelUndoesEachChangedOptionAndOkKeepsThem) {
  ToggleSoundSettings(ctx);
  // One click on each option flips all four switches.
  for (int option = 0; option < 4; ++option) Option(option);
  EXPECT_EQ(Switches(), (std::array<bool, 4>{false, false, false, true}));
  EXPECT_EQ(OptionPictures(), (std::array<int, 4>{kReadsOff, kReadsOff, kReadsOff, kReadsBlue}));
  EXPECT_EQ(ctx.MainForm.Pic1.pictureId, design::kBlueTable);
  EXPECT_EQ(Playing(), "");  // the music option stopped the tune

  // Cancel undoes every changed option, even the tune and the table's colour.
  Cancel();
  EXPECT_EQ(Switches(), (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(OptionPictures(), (std::array<int, 4>{kReadsOn, kReadsOn, kReadsOn, kReadsGreen}));
  EXPECT_EQ(ctx.MainForm.Pic1.pictureId, design::kGreenTable);
  EXPECT_EQ(Playing(), "majiang.wav");  // undoing "music off" plays the tune again

  ToggleSoundSettings(ctx);
  Option(kSystemSoundOption);
  Option(kTableColourOption);
  // OK keeps the changes, so the Cancel after the next opening has nothing to undo.
  Ok();
  EXPECT_FALSE(ctx.VosSet.visible);
  ToggleSoundSettings(ctx);
  Cancel();  // nothing changed since OK
  EXPECT_EQ(Switches(), (std::array<bool, 4>{true, false, true, true}));
  // The cloth is painted behind everything else on the table.
  for (const ui::Element& element : ctx.MainForm.elements())
    if (&element != &ctx.MainForm.Pic1 && !element.onWindow)
      EXPECT_LT(ctx.MainForm.Pic1.z, element.z) << element.family << element.index;
}

TEST(SoundSettingsSmallScreenTest, TableColourOptionDoesNothingOnTheReducedTable) {
  // An 800 × 600 screen gets the reduced table, whose cloth picture the colour option does not
  // change.
  LaunchedClient small({800, 600});
  Context& ctx = small.ctx;
  const int cloth = ctx.MainForm.Pic1.pictureId;
  ToggleSoundSettings(ctx);
  const auto click = [&](const char* family, int index) {
    small.core.onMouse({MouseEvent::Kind::Click, "VosSet", family, index, 1, 0, 0});
  };
  // The colour option neither flips the switch nor changes its picture, and Cancel leaves the
  // cloth as it was.
  click("Command2", kTableColourOption);
  EXPECT_FALSE(ctx.sound.g_bBlueTable);
  EXPECT_EQ(ctx.VosSet.Command2[kTableColourOption].pictureId, kReadsGreen);
  click("Command1", 1);
  EXPECT_FALSE(ctx.sound.g_bBlueTable);
  EXPECT_EQ(ctx.MainForm.Pic1.pictureId, cloth);
  EXPECT_EQ(cloth, design::kSmallTable);
}

}  // namespace
}  // namespace quorral::testing

#pragma once
// Every picture compiled into the client, by resource id, with the size it is drawn at.
// One list serves three readers: the art generator draws exactly these ids at these
// sizes, the picture loader gives a picture that is not stretched this size (as an
// auto-sizing picture control takes the size of its picture), and the view tests check
// that the compiled-in resources match it. Header-only, so the generator can read it
// without linking the core.
#include <array>

namespace quorral {

struct PictureRange {
  int first;
  int last;  // inclusive
  int width;
  int height;
  const char* what;
};

// Pictures that never change belong to the windows themselves. They are ours, so
// their ids lie outside the game's catalogue, from 1000 on.
namespace design {
inline constexpr int kGreenTable = 1000;     // the table cloth (Pic1, pic3)
inline constexpr int kBlueTable = 1001;      // the table-colour option's other cloth (pic4)
inline constexpr int kSmallTable = 1002;     // the reduced background (Pic2)
inline constexpr int kFrame = 1003;          // the frame bitmap (Skin), cut in nine by PaintSkin
inline constexpr int kMinimise = 1004;       // ImgMin 1..3: normal, hover, pressed
inline constexpr int kClose = 1007;          // ImgClose 1..3: normal, hover, pressed
inline constexpr int kIcon = 1010;           // ImgIcon
inline constexpr int kClock = 1011;          // Time_Img: the seconds stand in its right window
inline constexpr int kDealer = 1012;         // ImageZhuangJia
inline constexpr int kTrumpPanel = 1013;     // imgBaopai
inline constexpr int kScorePicture = 1014;   // imgJishu
inline constexpr int kCorner = 1015;         // Bird
inline constexpr int kTopBar = 1016;         // imgDinglan
inline constexpr int kBottomBar = 1017;      // imgDilan
inline constexpr int kDealFrame = 1018;      // imgBaopaiKuang
inline constexpr int kRoomStrip = 1019;      // imgLocation
inline constexpr int kViewKitty = 1020;      // imgKanDiPai
inline constexpr int kPassCall = 1021;       // ImageGuo
inline constexpr int kScoreBoard = 1030;     // background of Score
inline constexpr int kTally = 1031;          // background of Hero
inline constexpr int kInformation = 1032;    // background of Information
inline constexpr int kSettings = 1033;       // background of VosSet
inline constexpr int kDialog = 1034;         // background of frmExit and frmOtherExit
inline constexpr int kNotice = 1035;         // background of ChuPai and frmTishi
inline constexpr int kHandDetails = 1036;    // background of frmMingXi, captions included
inline constexpr int kLeaveOK = 1037;        // frmOtherExit imgOK
inline constexpr int kLeaveCancel = 1038;    // frmOtherExit imgCancel
inline constexpr int kReplayWindow = 1039;   // background of Replay (回放)
inline constexpr int kChatBubble = 1040;     // imgSpeakBox 0..3: tail down-left, left, up, right
inline constexpr int kSettingLabel = 1044;   // VosSet Image1 0..3, the option labels
inline constexpr int kTurnRing = 1050;       // TurnMark round the user's portrait (85 x 90)
inline constexpr int kTurnRingSmall = 1051;  // TurnMark round another portrait (70 x 62)
// The settings window's rows for the deck and the two volumes.
inline constexpr int kDeckLabel = 1070;         // VosSet Image1 4: 四色牌
inline constexpr int kVolumeLabel = 1071;       // VosSet Image1 5, 6: 音乐音量, 声音音量
inline constexpr int kUsualDeckButton = 1073;   // VosSet Command2 4: 常规 (the usual deck stands)
inline constexpr int kFourColourButton = 1074;  // VosSet Command2 4: 四色 (the four-colour deck)
inline constexpr int kSliderTrack = 1075;       // VosSet Slider 0, 1
inline constexpr int kSliderKnob = 1076;        // VosSet SliderKnob 0, 1
// The large pictures the table's first frame draws: the client holds them ready to draw,
// as pixels, beside their GIFs, so that the start decodes none of them.
inline constexpr int kReadyPictures[] = {kGreenTable, kBlueTable, kSmallTable, kTopBar, kBottomBar};
}  // namespace design

// The four-colour deck: every suit card of the usual deck (the large faces 3..63 and the
// small ones 301..352) drawn again with clubs green and diamonds blue, this far above its
// usual id. The jokers and the back are the same in both decks.
inline constexpr int kFourColourOffset = 2000;

// A card face with a suit, in the usual deck.
inline constexpr bool IsUsualSuitFace(int id) {
  return (id >= 3 && id <= 63 && id % 16 >= 3 && id % 16 <= 15) || (id >= 301 && id <= 352);
}

// The picture of the same card in the chosen deck; every other id stays as it is.
inline constexpr int FaceInDeck(int id, bool fourColour) {
  if (fourColour && IsUsualSuitFace(id)) return id + kFourColourOffset;
  if (!fourColour && IsUsualSuitFace(id - kFourColourOffset)) return id - kFourColourOffset;
  return id;
}

// Ranges of one size each. The catalogue's unused ranges (130..149, 212..238, 360..362)
// are left out of the build.
inline constexpr std::array kPictureRanges = {
    PictureRange{3, 18, 90, 120, "large cards: diamonds 3..2, jokers, back"},
    PictureRange{19, 31, 90, 120, "large cards: clubs 3..2"},
    PictureRange{35, 47, 90, 120, "large cards: hearts 3..2"},
    PictureRange{51, 63, 90, 120, "large cards: spades 3..2"},
    PictureRange{150, 151, 50, 30, "send button, normal and highlighted"},
    PictureRange{152, 169, 60, 30, "table buttons, normal and highlighted"},
    PictureRange{170, 177, 65, 30, "dialog buttons"},
    PictureRange{178, 186, 60, 40, "play, hint, pass: normal, highlighted, greyed"},
    PictureRange{187, 192, 62, 25, "sort, last trick, restore: normal, darker"},
    PictureRange{240, 259, 80, 80, "portraits: male, female"},
    PictureRange{260, 279, 129, 129, "fans of 1..20 face-down cards"},
    PictureRange{280, 282, 64, 40, "ready marks"},
    PictureRange{283, 300, 47, 23, "small table buttons"},
    PictureRange{301, 354, 70, 94, "small cards: per suit A, 2, 3..K; small jokers"},
    PictureRange{400, 403, 129, 129, "left hand edge-on: one card, full fans"},
    PictureRange{410, 413, 129, 129, "top hand edge-on: one card, full fans"},
    PictureRange{420, 423, 129, 129, "right hand edge-on: one card, full fans"},
    PictureRange{451, 453, 100, 60, "bubbles 叫主 for Speak 0..2"},
    PictureRange{461, 463, 100, 60, "bubbles 亮主 for Speak 0..2"},
    PictureRange{500, 501, 60, 40, "bury button 扣底, normal and pressed"},
    PictureRange{516, 519, 57, 13, "phrase buttons 短语1, 短语2; highlighted"},
    PictureRange{design::kGreenTable, design::kBlueTable, 1024, 768, "table cloths"},
    PictureRange{design::kSmallTable, design::kSmallTable, 800, 600, "reduced background"},
    PictureRange{design::kFrame, design::kFrame, 46, 220, "frame bitmap"},
    PictureRange{design::kMinimise, design::kClose + 2, 26, 17, "caption buttons"},
    PictureRange{design::kIcon, design::kIcon, 16, 16, "window icon"},
    PictureRange{design::kClock, design::kClock, 81, 38, "turn clock"},
    PictureRange{design::kDealer, design::kDealer, 54, 45, "dealer marker"},
    PictureRange{design::kTrumpPanel, design::kTrumpPanel, 90, 130, "trump panel"},
    PictureRange{design::kScorePicture, design::kScorePicture, 80, 26, "score picture"},
    PictureRange{design::kCorner, design::kCorner, 82, 80, "corner picture"},
    PictureRange{design::kTopBar, design::kTopBar, 1024, 96, "top bar"},
    PictureRange{design::kBottomBar, design::kBottomBar, 1024, 117, "bottom bar"},
    PictureRange{design::kDealFrame, design::kDealFrame, 500, 140, "deal frame"},
    PictureRange{design::kRoomStrip, design::kRoomStrip, 394, 39, "room-name strip"},
    PictureRange{design::kViewKitty, design::kViewKitty, 64, 26, "view-kitty button"},
    PictureRange{design::kPassCall, design::kPassCall, 54, 72, "pass-call button"},
    PictureRange{design::kScoreBoard, design::kScoreBoard, 660, 480, "score board"},
    PictureRange{design::kTally, design::kTally, 660, 460, "running tally"},
    PictureRange{design::kInformation, design::kInformation, 260, 336, "player information"},
    PictureRange{design::kSettings, design::kSettings, 250, 440, "settings"},
    PictureRange{design::kDialog, design::kDialog, 320, 150, "dialog"},
    PictureRange{design::kNotice, design::kNotice, 260, 100, "notice"},
    PictureRange{design::kHandDetails, design::kHandDetails, 320, 190, "hand details"},
    PictureRange{design::kLeaveOK, design::kLeaveCancel, 70, 30, "leave notice buttons"},
    PictureRange{design::kReplayWindow, design::kReplayWindow, 660, 480, "replay window"},
    PictureRange{design::kChatBubble, design::kChatBubble + 3, 180, 90, "chat bubbles"},
    PictureRange{design::kSettingLabel, design::kSettingLabel + 3, 90, 24, "setting labels"},
    PictureRange{design::kTurnRing, design::kTurnRing, 101, 106, "turn ring, user's portrait"},
    PictureRange{design::kTurnRingSmall, design::kTurnRingSmall, 86, 78,
                 "turn ring, other portraits"},
    PictureRange{design::kDeckLabel, design::kVolumeLabel + 1, 90, 24,
                 "setting labels: deck, volumes"},
    PictureRange{design::kUsualDeckButton, design::kFourColourButton, 65, 30, "deck buttons"},
    PictureRange{design::kSliderTrack, design::kSliderTrack, 96, 24, "volume slider track"},
    PictureRange{design::kSliderKnob, design::kSliderKnob, 14, 24, "volume slider knob"},
    PictureRange{kFourColourOffset + 3, kFourColourOffset + 15, 90, 120,
                 "four-colour large cards: diamonds 3..2"},
    PictureRange{kFourColourOffset + 19, kFourColourOffset + 31, 90, 120,
                 "four-colour large cards: clubs 3..2"},
    PictureRange{kFourColourOffset + 35, kFourColourOffset + 47, 90, 120,
                 "four-colour large cards: hearts 3..2"},
    PictureRange{kFourColourOffset + 51, kFourColourOffset + 63, 90, 120,
                 "four-colour large cards: spades 3..2"},
    PictureRange{kFourColourOffset + 301, kFourColourOffset + 352, 70, 94,
                 "four-colour small cards: per suit A, 2, 3..K"},
};

// The range holding an id, or null for an id the client has no picture of.
inline const PictureRange* FindPictureRange(int id) {
  for (const PictureRange& range : kPictureRanges)
    if (id >= range.first && id <= range.last) return &range;
  return nullptr;
}

}  // namespace quorral

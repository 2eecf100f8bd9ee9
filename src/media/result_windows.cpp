#include "media/result_windows.h"

#include <string>

#include "media/picture_catalogue.h"

namespace quorral {

using ui::ElementKind;

namespace {
constexpr ui::Rgb kInk = kResultInk;

// The layout was drawn in twips.
constexpr double Px(double twips) {
  return twips / 15.0;
}

void PlaceInTwips(ui::Element& element, double left, double top, double width, double height) {
  element.place(Px(left), Px(top), Px(width), Px(height));
}
}  // namespace

ScoreModel::ScoreModel()
    : WindowModel("Score"),
      Tou(addFamily("Tou", 4, ElementKind::Picture)),
      ID(addFamily("ID", 4, ElementKind::Label)),
      State(addFamily("State", 8, ElementKind::ListBox)),
      Image1(addFamily("Image1", 2, ElementKind::Picture)) {
  caption = u"战绩板";
  width = 660;
  height = 480;
  background = design::kScoreBoard;
  const double touLefts[4] = {120, 2520, 4920, 7320};
  const double idLefts[4] = {840, 3240, 5640, 8040};
  const double stateLefts[8] = {120, 2400, 4860, 7260, 120, 2460, 4860, 7290};
  const double stateWidths[8] = {2205, 2325, 2325, 2235, 2235, 2325, 2295, 2235};
  for (int i = 0; i < 4; ++i) {
    PlaceInTwips(Tou[i], touLefts[i], 480, 675, 615);
    Tou[i].stretch = true;
    PlaceInTwips(ID[i], idLefts[i], 600, 1500, 300);
    ID[i].text = u"玩家" + Text(1, static_cast<char16_t>(u'0' + i));
    ID[i].foreColor = kScoreNameColour;
  }
  for (int i = 0; i < 8; ++i) {
    const bool final = i >= 4;
    PlaceInTwips(State[i], stateLefts[i], final ? (i == 7 ? 6330 : 6300) : 1260, stateWidths[i],
                 final ? 750 : 4890);
    State[i].foreColor = kInk;
  }
  PlaceInTwips(Image1[0], 8880, 120, 375, 375);
  PlaceInTwips(Image1[1], 9240, 120, 375, 375);
}

HeroModel::HeroModel()
    : WindowModel("Hero"),
      Label1(add("Label1", 0, ElementKind::Label)),
      Num(add("Num", 0, ElementKind::ListBox)),
      Tou(addFamily("Tou", 4, ElementKind::Picture)),
      ID(addFamily("ID", 4, ElementKind::Label)),
      Grade(addFamily("Grade", 4, ElementKind::ListBox)),
      Label2(add("Label2", 0, ElementKind::Label)),
      sunScore(addFamily("sunScore", 4, ElementKind::Label)),
      Image1(addFamily("Image1", 2, ElementKind::Picture)) {
  caption = u"英雄榜";
  width = 660;
  height = 460;
  background = design::kTally;
  PlaceInTwips(Label1, 720, 480, 900, 300);
  Label1.text = u"局 数";
  PlaceInTwips(Num, 120, 1080, 1815, 4650);
  PlaceInTwips(Label2, 480, 6120, 1500, 375);
  Label2.text = u"输赢总分：";
  const double touLefts[4] = {2040, 3960, 5880, 7920};
  const double idLefts[4] = {2640, 4560, 6480, 8520};
  const double gradeLefts[4] = {2040, 3960, 5880, 7890};
  const double sumLefts[4] = {2160, 4080, 6000, 8040};
  for (int i = 0; i < 4; ++i) {
    PlaceInTwips(Tou[i], touLefts[i], 360, 615, 615);
    Tou[i].stretch = true;
    PlaceInTwips(ID[i], idLefts[i], 480, 1200, 300);
    ID[i].text = u"玩家" + Text(1, static_cast<char16_t>(u'0' + i));
    // All five lists share their top, so that each row reads across as one hand.
    PlaceInTwips(Grade[i], gradeLefts[i], 1080, 1800, 4650);
    PlaceInTwips(sunScore[i], sumLefts[i], 6120, 1695, 375);
  }
  for (ui::Element& element : elements()) element.foreColor = kInk;
  PlaceInTwips(Image1[0], 9000, 120, 375, 255);
  PlaceInTwips(Image1[1], 9360, 120, 375, 255);
}

InformationModel::InformationModel()
    : WindowModel("Information"), Inf(addFamily("Inf", 9, ElementKind::Label)) {
  width = 260;
  height = 336;  // the last of the nine rows ends 316 down
  background = design::kInformation;
  const char16_t* const captionTexts[9] = {u"玩家昵称", u"性    别", u"所 在 地",
                                           u"积    分", u"信 用 度", u"登录次数",
                                           u"掉线次数", u"胜场次数", u"败场次数"};
  for (int k = 0; k < 9; ++k) {
    ui::Element& label = add("Label" + std::to_string(k + 1), 0, ElementKind::Label);
    PlaceInTwips(label, 345, 600 + 480 * k, 1500, 300);
    label.text = captionTexts[k];
    label.foreColor = kInk;
    captions[k] = &label;
    PlaceInTwips(Inf[k], 1920, 600 + 480 * k, 1800, 300);
    Inf[k].fontSize = 12;
    Inf[k].transparentBack = true;
    Inf[k].foreColor = kInk;
  }
}

}  // namespace quorral

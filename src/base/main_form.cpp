/*
 * Builds the table window's model. The member initialisers create each element and family through
 * the WindowModel, by name, count and kind. The body then sets the starting state in order:
 * caption and size, the stacking of the cloth and bars, visibility, design sizes and places, then
 * colours. The members bind in the header's declaration order, whatever order the initialisers are
 * written in. cardImagesAt turns a screen position into one of the four card families, checked the
 * same way as any wire value.
 */
#include "base/main_form.h"

#include <iterator>

#include "base/checked_index.h"

namespace quorral {

using ui::ElementKind;

MainFormModel::MainFormModel()
    : WindowModel("MainForm"),
      Pic1(add("Pic1", 0, ElementKind::Picture)),
      Pic2(add("Pic2", 0, ElementKind::Picture)),
      pic3(add("pic3", 0, ElementKind::Picture)),
      pic4(add("pic4", 0, ElementKind::Picture)),
      Skin(add("Skin", 0, ElementKind::Picture)),
      ImgIcon(add("ImgIcon", 0, ElementKind::Picture)),
      ImgMin(addFamily("ImgMin", 4, ElementKind::Picture)),
      ImgClose(addFamily("ImgClose", 4, ElementKind::Picture)),
      LbMove(add("LbMove", 0, ElementKind::Label)),
      lcaption(add("lcaption", 0, ElementKind::Label)),
      Tou(addFamily("Tou", 4, ElementKind::Picture)),
      Nid(addFamily("Nid", 4, ElementKind::Label)),
      Cash(addFamily("Cash", 4, ElementKind::Label)),
      Level(addFamily("Level", 4, ElementKind::Label)),
      OK(addFamily("OK", 4, ElementKind::Picture)),
      Location(add("Location", 0, ElementKind::Label)),
      imgLocation(add("imgLocation", 0, ElementKind::Picture)),
      imgword1(add("imgword1", 0, ElementKind::Picture)),
      imgword2(add("imgword2", 0, ElementKind::Picture)),
      AnNiu(addFamily("AnNiu", 9, ElementKind::Picture)),
      Operation(addFamily("Operation", 5, ElementKind::Picture)),
      cardImage0(addFamily("cardImage0", 33, ElementKind::Picture)),
      cardImage1(addFamily("cardImage1", 33, ElementKind::Picture)),
      cardImage2(addFamily("cardImage2", 33, ElementKind::Picture)),
      cardImage3(addFamily("cardImage3", 33, ElementKind::Picture)),
      shanImage(addFamily("shanImage", 3, ElementKind::Picture)),
      Speak(addFamily("Speak", 3, ElementKind::Picture)),
      imgJiaoZhu(addFamily("imgJiaoZhu", 8, ElementKind::Picture)),
      ImageGuo(add("ImageGuo", 0, ElementKind::Picture)),
      ImageGaiPai(add("ImageGaiPai", 0, ElementKind::Picture)),
      imgKanDiPai(add("imgKanDiPai", 0, ElementKind::Picture)),
      imgDiPai(addFamily("imgDiPai", 6, ElementKind::Picture)),
      imgXianShiDiPai(addFamily("imgXianShiDiPai", 2, ElementKind::Picture)),
      imgDeFen(addFamily("imgDeFen", 24, ElementKind::Picture)),
      imgJishu(add("imgJishu", 0, ElementKind::Picture)),
      lab_JiShu(add("lab_JiShu", 0, ElementKind::Label)),
      labScore(add("labScore", 0, ElementKind::Label)),
      imgBaopai(add("imgBaopai", 0, ElementKind::Picture)),
      imgBaopaiKuang(add("imgBaopaiKuang", 0, ElementKind::Picture)),
      ImageZhuangJia(add("ImageZhuangJia", 0, ElementKind::Picture)),
      TxtJiaoPai(add("TxtJiaoPai", 0, ElementKind::TextBox)),
      labStatusBack(add("labStatusBack", 0, ElementKind::Label)),
      labStatus(addFamily("labStatus", 4, ElementKind::Label)),
      Time_Img(add("Time_Img", 0, ElementKind::Picture)),
      Number(add("Number", 0, ElementKind::Label)),
      Bird(add("Bird", 0, ElementKind::Picture)),
      WebBrowser1(add("WebBrowser1", 0, ElementKind::WebView)),
      imgDilan(add("imgDilan", 0, ElementKind::Picture)),
      imgDinglan(add("imgDinglan", 0, ElementKind::Picture)),
      Sysmsg(addFamily("Sysmsg", 2, ElementKind::ListBox)),
      Chat(add("Chat", 0, ElementKind::TextBox)),
      Lbchat(add("Lbchat", 0, ElementKind::Label)),
      TurnMark(add("TurnMark", 0, ElementKind::Picture)),
      TrickWinner(add("TrickWinner", 0, ElementKind::Label)),
      labRecordKey(addFamily("labRecordKey", 2, ElementKind::Label)),
      labRecordBack(add("labRecordBack", 0, ElementKind::Label)),
      labRecord(addFamily("labRecord", 17, ElementKind::Label)) {
  // The window's design size matches the table area Pic1, which is placed below.
  caption = u"Quorral";
  width = 1024;
  height = 768;

  Pic1.onWindow = true;
  Pic1.place(0, 0, 1024, 768);
  // The decoration bars lie on the cloth, under everything else on the table.
  sendToBack(imgDilan);
  sendToBack(imgDinglan);
  // Each sendToBack goes beneath what was sent before, so Pic1, sent last, lies under both bars.
  sendToBack(Pic1);
  for (ui::Element* holder : {&Pic2, &pic3, &pic4, &Skin}) holder->visible = false;
  Skin.place(0, 0, 46, 220);
  for (ui::Element* element : {&ImgIcon, &LbMove, &lcaption}) element->onWindow = true;
  // Every element of the minimise and close families is hidden, including the visible button at
  // index 0.
  for (ui::Family* family : {&ImgMin, &ImgClose})
    for (ui::Element* element : *family) {
      element->onWindow = true;
      element->visible = false;
    }
  ImgIcon.visible = false;
  LbMove.visible = false;
  lcaption.visible = false;

  // Design-time places; the layout moves every element before the table is played on.
  // Elements that later code creates at start-up begin hidden, as a loaded control does.
  auto hideAllBut = [](ui::Family& family, int keepVisible) {
    // An element shows only when its index is below keepVisible. A value of 0 hides the whole
    // family, and 1 leaves only element 0 in view, so Tou ends with Tou[0] shown and Tou[1..3]
    // hidden.
    for (ui::Element* element : family) element->visible = element->index < keepVisible;
  };
  for (ui::Family* family : {&cardImage0, &cardImage1, &cardImage2, &cardImage3, &shanImage, &Speak,
                             &imgJiaoZhu, &imgDiPai, &imgXianShiDiPai, &imgDeFen, &OK})
    hideAllBut(*family, 0);
  // Of the nine buttons, only AnNiu[0], which is placed below, starts in view.
  hideAllBut(AnNiu, 1);
  hideAllBut(Operation, 0);
  // Of the seat families, only index 0 starts in view; it is the one the design places at the foot
  // of the table.
  hideAllBut(Tou, 1);
  hideAllBut(Nid, 1);
  hideAllBut(Cash, 1);
  hideAllBut(Level, 1);
  for (ui::Element* element :
       {&ImageGuo, &ImageGaiPai, &imgKanDiPai, &imgJishu, &lab_JiShu, &imgBaopai, &imgBaopaiKuang,
        &ImageZhuangJia, &TxtJiaoPai, &Time_Img, &Number, &WebBrowser1})
    element->visible = false;
  // The status panel shows a hand: nothing of it before the first deal.
  labStatusBack.visible = false;
  hideAllBut(labStatus, 0);
  // The record's toggle shows with the score picture; its panel only when opened.
  hideAllBut(labRecordKey, 0);
  labRecordBack.visible = false;
  hideAllBut(labRecord, 0);

  // Design sizes of the families whose first element the layout measures others by.
  for (ui::Element* button : imgJiaoZhu) button->place(0, 0, 54, 72);
  for (ui::Element* point : imgDeFen) point->place(0, 0, 45, 60);
  // The user's cards are drawn at 90 x 120, larger than the 80 x 108 of the other three positions.
  for (ui::Element* card : cardImage0) card->place(0, 0, 90, 120);
  for (ui::Family* others : {&cardImage1, &cardImage2, &cardImage3})
    for (ui::Element* card : *others) card->place(0, 0, 80, 108);
  // Operation[0] and [1] are 60 x 40; Operation[2] to [4] are 62 x 25.
  for (int i = 0; i < 5; ++i) Operation[i].place(0, 0, i <= 1 ? 60 : 62, i <= 1 ? 40 : 25);
  imgKanDiPai.place(0, 0, 64, 26);
  Tou[0].place(10, 668, 85, 90);
  Nid[0].place(181, 700, 120, 18);
  Cash[0].place(181, 724, 120, 18);
  Level[0].place(181, 744, 120, 18);
  Location.place(760, 668, 170, 20);
  Location.fontSize = 12;
  imgLocation.place(632, 654, 394, 39);
  AnNiu[0].place(573, 731, 50, 30);
  Time_Img.place(920, 778, 81, 38);
  Number.place(968, 783, 24, 24);
  Number.fontSize = 14;
  Number.bold = true;
  // The two message lists are stacked one under the other: 709 = 696 + 13, their shared height.
  Sysmsg[0].place(312, 696, 281, 13);
  Sysmsg[1].place(312, 709, 281, 13);
  Chat.place(312, 732, 250, 33);
  Lbchat.place(594, 695, 25, 33);
  Bird.place(936, 680, 82, 80);
  // The advertisement pane sits over Bird at the same size, shifted 2 pixels right and 2 pixels
  // down.
  WebBrowser1.place(938, 682, 82, 80);
  imgDinglan.place(0, 0, 1024, 96);
  imgDilan.place(0, 651, 1024, 117);
  TxtJiaoPai.place(172, 216, 200, 24);
  imgBaopai.place(928, 88, 90, 120);
  imgBaopaiKuang.place(232, 432, 560, 150);
  ImageGaiPai.place(456, 472, 60, 40);
  ImageZhuangJia.place(120, 520, 40, 40);
  // The message lists paint their own ground, so transparentBack is cleared for their backColor to
  // show.
  for (ui::Element* list : Sysmsg) {
    list->transparentBack = false;
    list->backColor = {16, 48, 32};
    list->foreColor = {236, 226, 190};
  }
  // The index-0 seat labels, Location and the clock's number share one light text colour.
  for (ui::Element* label : {&Location, &Nid[0], &Cash[0], &Level[0], &Number})
    label->foreColor = {250, 240, 210};
  // The marks only show; a click goes through them to what lies below.
  for (ui::Element* mark : {&TurnMark, &TrickWinner}) {
    mark->visible = false;
    mark->enabled = false;
  }
  TurnMark.stretch = true;
  // The trick winner's mark is opaque, so its backColor shows as the gold ground behind the cards.
  TrickWinner.transparentBack = false;
  TrickWinner.backColor = {255, 196, 36};
}

// Position 0 is the user's family and 1..3 are the others. A position such as 4 throws
// RunTimeError "index 4 outside the table positions (size 4)" instead of reading past the array.
ui::Family& MainFormModel::cardImagesAt(int position) {
  ui::Family* families[] = {&cardImage0, &cardImage1, &cardImage2, &cardImage3};
  return *families[CheckedIndex(position, std::size(families), "the table positions")];
}

}  // namespace quorral

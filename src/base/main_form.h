#pragma once
// The table window: the table area Pic1 (1024 x 768 in the design) and every element
// family on it, created at their full size. Positions set here are the design-time
// places; the layout procedures move and scale them at start.
#include "base/window_model.h"

namespace quorral {

class MainFormModel : public ui::WindowModel {
 public:
  MainFormModel();

  // The table area and the hidden picture holders.
  ui::Element& Pic1;
  ui::Element& Pic2;
  ui::Element& pic3;
  ui::Element& pic4;
  ui::Element& Skin;

  // Frame and caption (window coordinates). Index 0 is the visible button; 1..3 hold
  // the normal, hover and pressed pictures.
  ui::Element& ImgIcon;
  ui::Family ImgMin;
  ui::Family ImgClose;
  ui::Element& LbMove;
  ui::Element& lcaption;

  // Seats, by screen position.
  ui::Family Tou;
  ui::Family Nid;
  ui::Family Cash;
  ui::Family Level;
  ui::Family OK;

  ui::Element& Location;
  ui::Element& imgLocation;
  ui::Element& imgword1;
  ui::Element& imgword2;

  // Buttons.
  ui::Family AnNiu;
  ui::Family Operation;

  // Cards: the user's (cardImage0) and those shown for positions 1..3.
  ui::Family cardImage0;
  ui::Family cardImage1;
  ui::Family cardImage2;
  ui::Family cardImage3;
  ui::Family shanImage;  // positions 1..3, indexed by position - 1
  // The card pictures of a screen position (0..3); any other position is a run-time error.
  ui::Family& cardImagesAt(int position);
  ui::Family Speak;  // positions 1..3, indexed by position - 1

  // Calling, kitty and trump display.
  ui::Family imgJiaoZhu;
  ui::Element& ImageGuo;
  ui::Element& ImageGaiPai;
  ui::Element& imgKanDiPai;
  ui::Family imgDiPai;
  ui::Family imgXianShiDiPai;
  ui::Family imgDeFen;
  ui::Element& imgJishu;
  ui::Element& lab_JiShu;
  ui::Element& labScore;
  ui::Element& imgBaopai;
  ui::Element& imgBaopaiKuang;
  ui::Element& ImageZhuangJia;
  ui::Element& TxtJiaoPai;

  // The hand's status, in view all through a hand: a plain panel behind four lines (the
  // two team levels, the dealer's team, the trump, the attackers' points).
  ui::Element& labStatusBack;
  ui::Family labStatus;

  // Clock, decorations, advertisement pane.
  ui::Element& Time_Img;
  ui::Element& Number;
  ui::Element& Bird;
  ui::Element& WebBrowser1;
  ui::Element& imgDilan;
  ui::Element& imgDinglan;

  // Messages and chat input.
  ui::Family Sysmsg;
  ui::Element& Chat;
  ui::Element& Lbchat;

  // Who is to act, and who took the trick: a ring round the portrait of the player the
  // turn belongs to, and a gold ground behind the winning cards of a finished trick.
  ui::Element& TurnMark;
  ui::Element& TrickWinner;

  // The record of the cards gone this hand (记牌): a toggle beside the score picture (0 its
  // face, 1 its caption) and a panel, closed at start, behind its lines (0 the title, 1 the
  // still-out heading, then for each row of the record its name, the cards gone and the
  // count still out).
  ui::Family labRecordKey;
  ui::Element& labRecordBack;
  ui::Family labRecord;
};

}  // namespace quorral

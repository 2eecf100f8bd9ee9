#include "table/layout.h"

#include <algorithm>
#include <cmath>

#include "base/errors.h"
#include "media/picture_catalogue.h"
#include "media/picture_loader.h"
#include "media/speak_box_windows.h"
#include "media/window_conventions.h"
#include "table/table_context.h"

namespace quorral {

namespace {

bool Reduced(const TableContext& ctx) {
  return ctx.table.g_fScaleX < 1.0f;
}
double X(const TableContext& ctx, double base) {
  return base * ctx.table.g_fScaleX;
}
double Y(const TableContext& ctx, double base) {
  return base * ctx.table.g_fScaleY;
}

// Places an element by base values: left and width by the x scale, top and height by y.
void Place(TableContext& ctx, ui::Element& element, double left, double top, double width,
           double height) {
  element.place(X(ctx, left), Y(ctx, top), X(ctx, width), Y(ctx, height));
}
void MoveTo(TableContext& ctx, ui::Element& element, double left, double top) {
  element.moveTo(X(ctx, left), Y(ctx, top));
}

// The button a table button shows normally: buttons 0..2 use entries 2i, the others 2i + 2
// (entries 6 and 7 are the second look of button 2).
int AnNiuEntry(int button) {
  return button <= 2 ? 2 * button : 2 * button + 2;
}

constexpr double kThird = 1.0 / 3.0;

// The window of the full layout: the 1024 x 768 table in its frame.
constexpr double kFramedWidth = 1040;
constexpr double kFramedHeight = 796;
// Scales go up in quarters: the layout's whole-pixel edges then fall on a regular grid of
// screen pixels, and a screen only a little larger than the table keeps it at 1.
constexpr double kScaleStep = 0.25;

}  // namespace

double DisplayScaleFor(const ScreenSize& screen) {
  const double fits = std::min(screen.width / kFramedWidth, screen.height / kFramedHeight);
  return std::max(1.0, std::floor(fits / kScaleStep) * kScaleStep);
}

void SizeWindowToScreen(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const ScreenSize screen = ctx.platform.screenSize();
  bool framed = false;

  form.top = 0;
  if (screen.height <= 768) {
    form.height = screen.height;
    form.Pic1.top = 0;
    form.Pic1.height = form.height;
  } else {
    form.height = 796;
    framed = true;
    form.Pic1.top = 20;
    form.Pic1.height = 768;
  }
  form.left = 0;
  if (screen.width <= 1024) {
    form.width = screen.width;
    form.Pic1.left = 0;
    form.Pic1.width = form.width;
  } else {
    form.width = 1040;
    framed = true;
    form.Pic1.left = 8;
    form.Pic1.width = 1024;
  }

  const bool reduced = screen.height < 768 || screen.width < 1024;
  ctx.table.g_fScaleX = reduced ? 800.0f / 1024.0f : 1.0f;
  ctx.table.g_fScaleY = reduced ? 600.0f / 768.0f : 1.0f;
  if (framed) PaintSkin(ctx);
  form.displayScale = DisplayScaleFor(screen);

  form.Pic1.pictureId = design::kGreenTable;
  form.Pic1.stretch = false;
  form.Pic2.pictureId = design::kSmallTable;
  form.pic3.pictureId = design::kGreenTable;
  form.pic4.pictureId = design::kBlueTable;
  form.Skin.pictureId = design::kFrame;
  form.imgDilan.pictureId = design::kBottomBar;
  form.imgDinglan.pictureId = design::kTopBar;
  if (reduced) {
    // The reduced table is painted with its own background at its own size.
    form.Pic1.pictureId = design::kSmallTable;
    for (ui::Element* list : form.Sysmsg) list->fontSize = 8;
    form.imgDilan.stretch = form.imgDinglan.stretch = true;
    form.imgDilan.width = 800;
    form.imgDilan.height = Y(ctx, 117);
    form.imgDinglan.width = 800;
    form.imgDinglan.height = Y(ctx, 96);
  } else {
    form.imgDilan.place(0, 0, 1024, 117);
    form.imgDinglan.place(0, 0, 1024, 96);
  }
  form.imgDilan.moveTo(0, form.Pic1.height - form.imgDilan.height);
  form.imgDinglan.moveTo(0, 0);
}

void PaintSkin(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const double W = form.width, H = form.height;
  // The frame bitmap cut in nine: corners as they are, edges stretched from 8-pixel slices.
  form.skinPictureId = design::kFrame;
  form.skin = {
      {0, 0, 8, 20, 0, 0, 8, 20},
      {8, 0, W - 16, 20, 8, 0, 8, 20},
      {W - 8, 0, 8, 20, 38, 0, 8, 20},
      {0, 20, 8, H - 28, 0, 20, 8, 192},
      {W - 8, 20, 8, H - 28, 38, 20, 8, 192},
      {0, H - 8, 8, 8, 0, 212, 8, 8},
      {8, H - 8, W - 16, 8, 8, 212, 8, 8},
      {W - 8, H - 8, 8, 8, 38, 212, 8, 8},
  };

  form.ImgIcon.stretch = true;
  form.ImgIcon.pictureId = design::kIcon;
  form.ImgIcon.place(3 + kThird, 3 + kThird, 16, 16);
  form.ImgIcon.visible = true;
  for (int i = 1; i <= 3; ++i) {
    LoadPicture(ctx, form.ImgMin[i], design::kMinimise + i - 1);
    LoadPicture(ctx, form.ImgClose[i], design::kClose + i - 1);
  }
  ui::Element& close = form.ImgClose[0];
  ui::Element& minimise = form.ImgMin[0];
  LoadPicture(ctx, close, form.ImgClose[1].pictureId);
  LoadPicture(ctx, minimise, form.ImgMin[1].pictureId);
  close.moveTo(W - close.width - (4 + 2 * kThird), 1 + 2 * kThird);
  minimise.moveTo(close.left - minimise.width - 2, 1 + 2 * kThird);
  close.visible = minimise.visible = true;
  form.bringToFront(close);
  form.bringToFront(minimise);
  form.LbMove.place(19 + kThird, 0, minimise.left - (19 + kThird), close.height + 3 + kThird);
  form.LbMove.visible = true;
  form.lcaption.moveTo(20, 1 + 2 * kThird);
  form.lcaption.width = form.LbMove.width - 4;
  form.lcaption.height = 17;
  form.lcaption.text = form.caption;
  form.lcaption.foreColor = {255, 255, 255};
  form.lcaption.visible = true;
  form.bringToFront(form.lcaption);
  form.bringToFront(form.LbMove);  // the bar takes the mouse over the title text
}

void BuildSeatControls(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  TableState& t = ctx.table;
  const auto& buttons = ctx.media.pictures.buttons;

  Place(ctx, form.Tou[0], 10, 668, 85, 90);
  form.bringToFront(form.Tou[0]);
  const double avatarLefts[] = {7, 350, 693};
  for (int p = 1; p <= 3; ++p) {
    Place(ctx, form.Tou[p], avatarLefts[p - 1], 15, 70, 62);
    form.Tou[p].visible = true;
    form.bringToFront(form.Tou[p]);
  }
  for (ui::Element* picture : form.Tou) picture->stretch = true;

  for (int i = 0; i <= 8; ++i) {
    ui::Element& button = form.AnNiu[i];
    button.visible = true;
    form.bringToFront(button);
    t.g_bButtonPressed[static_cast<std::size_t>(i)] = false;
    t.g_bButtonHover[static_cast<std::size_t>(i)] = false;
    Place(ctx, button, 0, 0, i == 0 ? 50 : 60, 30);
    // The send button's picture is taller than the others': on the reduced table it is
    // drawn at the scaled size, or it runs past the table's bottom edge.
    if (i == 0) button.stretch = Reduced(ctx);
    LoadPicture(ctx, button, buttons[static_cast<std::size_t>(AnNiuEntry(i))]);
  }
  LoadPicture(ctx, form.ImageGaiPai, 500);
  t.g_bButtonPressed[2] = true;

  MoveTo(ctx, form.AnNiu[0], 573, 731);
  MoveTo(ctx, form.AnNiu[1], 648, 699);
  for (int i = 2; i <= 4; ++i)
    form.AnNiu[i].moveTo(form.AnNiu[i - 1].left + X(ctx, 70), form.AnNiu[i - 1].top);
  form.AnNiu[5].moveTo(form.AnNiu[1].left, form.AnNiu[1].top + Y(ctx, 32));
  for (int i = 6; i <= 8; ++i)
    form.AnNiu[i].moveTo(form.AnNiu[i - 1].left + X(ctx, 70), form.AnNiu[i - 1].top);

  for (int p = 1; p <= 3; ++p)
    form.Nid[p].visible = form.Cash[p].visible = form.Level[p].visible = true;
  if (Reduced(ctx)) {
    for (int p = 1; p <= 3; ++p) form.Cash[p].fontSize = form.Level[p].fontSize = 8;
    form.Level[0].fontSize = 8;
  }
  Place(ctx, form.Nid[0], 181, 700, 120, 20);
  Place(ctx, form.Cash[0], 181, 724, 120, 18);
  Place(ctx, form.Level[0], 181, 744, 120, 18);
  const double labelLefts[] = {165, 509, 852};
  for (int p = 1; p <= 3; ++p) {
    Place(ctx, form.Nid[p], labelLefts[p - 1], 15, 160, 20);
    Place(ctx, form.Cash[p], labelLefts[p - 1], 40, 160, 18);
    Place(ctx, form.Level[p], labelLefts[p - 1], 64, 160, 18);
  }

  Place(ctx, form.Location, 760, 668, 170, 22);
  form.bringToFront(form.Location);

  Place(ctx, form.imgword1, 640, 659, 57, 13);
  Place(ctx, form.imgword2, 640, 675, 57, 13);
  form.imgword1.stretch = form.imgword2.stretch = true;
  form.imgword1.pictureId = 516;
  form.imgword2.pictureId = 517;
  form.imgLocation.stretch = true;
  form.imgLocation.pictureId = design::kRoomStrip;
  Place(ctx, form.imgLocation, 632, 654, 394, 39);
  form.bringToFront(form.imgword1);
  form.bringToFront(form.imgword2);
  // The room name reads on the strip.
  form.bringToFront(form.Location);

  const double okPlaces[4][2] = {{460, 630}, {60, 280}, {460, 88}, {900, 280}};
  for (int p = 0; p < 4; ++p) {
    form.OK[p].visible = false;
    MoveTo(ctx, form.OK[p], okPlaces[p][0], okPlaces[p][1]);
    LoadPicture(ctx, form.OK[p], ctx.media.pictures.readyMarks[static_cast<std::size_t>(p)]);
  }

  for (ui::Element* element :
       {&form.ImageGaiPai, &form.imgBaopaiKuang, &form.imgBaopai, &form.ImageZhuangJia,
        &form.imgXianShiDiPai[0], &form.imgXianShiDiPai[1], &form.lab_JiShu})
    element->visible = false;
  form.imgBaopai.stretch = true;
  Place(ctx, form.imgBaopai, 928, 88, 90, 130);
  LoadPicture(ctx, form.imgBaopai, design::kTrumpPanel);
  form.imgBaopaiKuang.pictureId = design::kDealFrame;
  form.imgBaopaiKuang.stretch = true;
  LoadPicture(ctx, form.ImageZhuangJia, design::kDealer);
  for (ui::Element* kitty : form.imgDiPai) {
    kitty->stretch = true;
    kitty->visible = false;
    kitty->width = X(ctx, 90);
    kitty->height = Y(ctx, 120);
  }
}

void BuildPlayControls(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  const auto& actions = ctx.media.pictures.actionButtons;

  // The clock waits below the bottom avatar until a countdown moves it into view.
  form.Time_Img.stretch = true;
  form.Time_Img.pictureId = design::kClock;
  Place(ctx, form.Time_Img, 920, 668 + 90 + 20, 81, 38);
  form.Number.place(form.Time_Img.left + X(ctx, 48), form.Time_Img.top + Y(ctx, 5), X(ctx, 24),
                    Y(ctx, 24));
  if (Reduced(ctx)) {
    form.Number.fontSize = 12;
    form.Number.height = 20;  // a line of the 12-point digits
    form.Time_Img.left = X(ctx, 920);
    form.Number.left = form.Time_Img.left + X(ctx, 48) + 2;
  }

  MoveTo(ctx, form.Operation[1], 400, 500);
  form.Operation[0].visible = false;
  form.Operation[0].enabled = false;
  for (int i = 0; i <= 4; ++i) {
    ctx.table.g_bOperationHover[static_cast<std::size_t>(i)] = false;
    ui::Element& button = form.Operation[i];
    button.width = X(ctx, i <= 1 ? 60 : 62);
    button.height = Y(ctx, i <= 1 ? 40 : 25);
    LoadPicture(ctx, button, actions[static_cast<std::size_t>(2 * i)]);
  }
  form.Operation[0].moveTo(form.Operation[1].left + 1.3 * form.Operation[0].width,
                           form.Operation[1].top);
  for (int i = 2; i <= 4; ++i) {
    ui::Element& button = form.Operation[i];
    // One button's height and a tenth apart; the height is already scaled.
    button.moveTo(X(ctx, 930), form.imgLocation.top - Y(ctx, 35) - (i - 2) * 1.1 * button.height);
  }

  for (int j = 0; j <= 32; ++j) {
    ui::Element& mine = form.cardImage0[j];
    mine.width = X(ctx, 90);
    mine.height = Y(ctx, 120);
    mine.visible = false;
    for (ui::Family* others : {&form.cardImage1, &form.cardImage2, &form.cardImage3}) {
      ui::Element& card = (*others)[j];
      card.width = X(ctx, 80);
      card.height = Y(ctx, 108);
      card.stretch = true;  // the other players' cards are the large pictures drawn smaller
      card.visible = false;
    }
  }

  const double fanPlaces[3][2] = {{0, 240}, {400, 90}, {800, 240}};
  const double speakPlaces[3][2] = {{104, 256}, {400, 150}, {850, 300}};
  for (int i = 0; i < 3; ++i) {
    Place(ctx, form.shanImage[i], fanPlaces[i][0], fanPlaces[i][1], 200, 200);
    form.shanImage[i].visible = false;
    MoveTo(ctx, form.Speak[i], speakPlaces[i][0], speakPlaces[i][1]);
    form.Speak[i].visible = false;
  }

  double lineHeight = 13, lineTop = 696;
  if (Reduced(ctx)) {
    // Two lines of the 8-point text between the bar's top and the chat line.
    lineHeight = 12;
    lineTop = Y(ctx, 696) - 2;
  }
  form.Sysmsg[0].place(X(ctx, 312), lineTop, X(ctx, 281), lineHeight);
  form.Sysmsg[1].place(X(ctx, 312), lineTop + lineHeight, X(ctx, 281), lineHeight);
  for (ui::Element* list : form.Sysmsg) list->visible = true;
  Place(ctx, form.Lbchat, 594, 695, 25, 33);
  form.fontSize = 10;

  form.Chat.visible = true;
  form.Chat.place(X(ctx, 312), Y(ctx, 732), X(ctx, 250), Reduced(ctx) ? 25 : Y(ctx, 33));

  form.Bird.stretch = true;
  form.Bird.pictureId = design::kCorner;
  Place(ctx, form.Bird, 936, 680, 82, 80);
  form.Bird.visible = true;
  form.bringToFront(form.Bird);
  form.WebBrowser1.place(form.Bird.left + 2, form.Bird.top + 2, X(ctx, 82), Y(ctx, 80));

  for (ui::Element* button : form.imgJiaoZhu) {
    button->width = X(ctx, 54);
    button->height = Y(ctx, 72);
    button->visible = false;
    button->stretch = true;
  }
  for (ui::Element* point : form.imgDeFen) {
    point->width = X(ctx, 45);
    point->height = Y(ctx, 60);
    point->visible = false;
    point->stretch = true;
  }
  form.lab_JiShu.width = X(ctx, 50);
  form.lab_JiShu.height = Y(ctx, 60);
  for (ui::Element* trump : form.imgXianShiDiPai) {
    trump->width = X(ctx, 45);
    trump->height = Y(ctx, 60);
    trump->visible = false;
    trump->stretch = true;
  }

  // The status panel: two rows of two in the felt's top-left corner, below the top bar,
  // left of the called card of the player across (280) and above the left player's clock
  // (200 at full scale, 150 reduced). The lines let clicks through to the table.
  Place(ctx, form.labStatusBack, 6, 100, 264, 44);
  const double statusPlaces[4][3] = {
      {10, 102, 150}, {164, 102, 104}, {10, 122, 150}, {164, 122, 104}};  // left, top, width
  for (int i = 0; i < 4; ++i)
    Place(ctx, form.labStatus[i], statusPlaces[i][0], statusPlaces[i][1], statusPlaces[i][2], 20);
  const double statusFont = Reduced(ctx) ? 8 : 10;
  form.labStatusBack.transparentBack = false;
  form.labStatusBack.backColor = {16, 48, 32};
  for (ui::Element* status : {&form.labStatusBack, &form.labStatus[0], &form.labStatus[1],
                              &form.labStatus[2], &form.labStatus[3]}) {
    status->fontSize = statusFont;
    status->foreColor = {250, 240, 210};
    status->enabled = false;
    status->visible = false;
  }
}

void MinimizeLobby(TableContext& ctx) {
  const ForeignWindow lobby = ctx.platform.findWindow(ctx.session.g_strLobbyTitle);
  if (lobby == 0) throw ClientEnded("the lobby window is gone");
  ctx.platform.sendWindowCommand(lobby, ForeignWindowCommand::Minimise);
}

void OnTableResize(TableContext& ctx) {
  MainFormModel& form = ctx.MainForm;
  if (form.minimised) {
    HideSpeakBoxes(ctx);
    return;
  }
  // In front of the other windows without staying there.
  form.raiseRequested = true;
  MinimizeLobby(ctx);
  // Back from the boss key: the user plays again.
  if (ctx.session.tableHidden) {
    ctx.session.tableHidden = false;
    ctx.session.autoPlay = false;
  }
  if (ctx.media.g_iHandNo > 0) StopSpeakBoxes(ctx);
}

void OnTableActivate(TableContext& ctx) {
  ctx.MainForm.focus = &ctx.MainForm.Chat;
}

}  // namespace quorral

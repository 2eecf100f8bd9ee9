/*
 * Builds the models of the exit confirmation, the leave notice, the wait notice and the
 * hand-details panel, and the functions that show and hide them through the media context. A show
 * function sets the texts, loads the button pictures, makes the window translucent or top-most,
 * centres it over the table and only then sets it visible. Hiding only clears visible, so the
 * texts and pictures stay until the next show.
 */
#include "media/dialogs.h"

#include <limits>

#include "media/media_context.h"
#include "media/picture_catalogue.h"
#include "media/picture_loader.h"
#include "media/window_conventions.h"

namespace quorral {

using ui::ElementKind;

namespace {
constexpr ui::Rgb kInk{90, 30, 20};
constexpr ui::Rgb kWarningRed{176, 20, 20};

// The wait notice's first line. The design's box holds eleven characters of its font, none
// of which is wider than the font's size (16 pixels). A longer line, when the second one is
// empty, may take the width inside the notice's frame, and a line longer than that the
// height of both lines as well: four lines, enough for "甩牌失败，自动出小！" after the
// longest display name the wire carries (32 bytes).
struct Box {
  double left, top, width, height;
};
struct NoticeLine {
  std::size_t characters;  // at most
  Box box;
};
// These are tried in order by ShowWaitNotice. The last entry allows any length, so the search
// always stops inside the table.
constexpr NoticeLine kNoticeLines[] = {
    {11, {40, 24, 180, 24}},
    {13, {20, 24, 220, 24}},
    {std::numeric_limits<std::size_t>::max(), {20, 12, 220, 78}},
};

void PlaceBox(ui::Element& label, const Box& box) {
  label.place(box.left, box.top, box.width, box.height);
}
}  // namespace

FrmExitModel::FrmExitModel()
    : WindowModel("frmExit"),
      Label1(add("Label1", 0, ElementKind::Label)),
      Label2(add("Label2", 0, ElementKind::Label)),
      pbCloseMe(add("pbCloseMe", 0, ElementKind::Picture)),
      pbCancel(add("pbCancel", 0, ElementKind::Picture)) {
  caption = u"退出";
  width = 320;
  height = 150;
  background = design::kDialog;
  Label1.place(30, 50, 260, 22);
  Label1.text = u"您真的要退出吗？";
  Label1.fontSize = 12;
  Label1.bold = true;
  Label1.foreColor = kInk;
  Label2.place(30, 76, 260, 20);
  Label2.text = u"游戏正在进行，逃跑会扣分！";
  Label2.fontSize = 10;
  Label2.foreColor = kWarningRed;
  pbCloseMe.place(75, 104, 65, 30);
  pbCancel.place(180, 104, 65, 30);
}

FrmOtherExitModel::FrmOtherExitModel()
    : WindowModel("frmOtherExit"),
      Label1(add("Label1", 0, ElementKind::Label)),
      imgOK(add("imgOK", 0, ElementKind::Picture)),
      imgCancel(add("imgCancel", 0, ElementKind::Picture)) {
  caption = u"退出";
  width = 320;
  height = 150;
  background = design::kDialog;
  Label1.place(24, 48, 272, 48);
  Label1.fontSize = 11;
  Label1.foreColor = kInk;
  imgOK.place(70, 104, 70, 30);
  imgCancel.place(180, 104, 70, 30);
}

FrmTishiModel::FrmTishiModel()
    : WindowModel("frmTishi"), lbTishi(addFamily("lbTishi", 2, ElementKind::Label)) {
  caption = u"提示";
  width = 260;
  height = 100;
  background = design::kNotice;
  // The first line starts in the narrowest box; ShowWaitNotice chooses its box again each time it
  // shows the notice.
  PlaceBox(lbTishi[0], kNoticeLines[0].box);
  lbTishi[0].text = u"请等待！";
  lbTishi[0].fontSize = 12;
  lbTishi[0].bold = true;
  lbTishi[1].place(40, 56, 200, 22);
  lbTishi[1].text = u"等待其他玩家反牌！";
  for (ui::Element* line : lbTishi) line->foreColor = kInk;
}

FrmMingXiModel::FrmMingXiModel()
    : WindowModel("frmMingXi"), lbMingXi(addFamily("lbMingXi", 6, ElementKind::Label)) {
  width = 320;
  height = 190;
  background = design::kHandDetails;
  // Each value stands right of its caption in the background picture.
  const double places[6][3] = {{104, 64, 80}, {231, 64, 80},   {104, 90, 80},
                               {231, 90, 80}, {109, 120, 190}, {112, 150, 190}};
  for (int i = 0; i < 6; ++i) {
    lbMingXi[i].place(places[i][0], places[i][1], places[i][2], 18);
    lbMingXi[i].fontSize = 10;
    lbMingXi[i].foreColor = kInk;
  }
  // The starting values, until the hand's details replace them.
  lbMingXi[0].text = u"2";
  lbMingXi[1].text = u"2";
  lbMingXi[2].text = u"0";
  lbMingXi[3].text = u"0";
}

void ShowWaitNotice(MediaContext& ctx, const Text& firstLine, const Text& secondLine) {
  FrmTishiModel& notice = ctx.frmTishi;
  notice.lbTishi[0].text = firstLine;
  notice.lbTishi[1].text = secondLine;
  // An empty text hides its line, so the notice can show one line or two.
  for (ui::Element* line : notice.lbTishi) line->visible = !line->text.empty();
  // For example, a 12-unit first line with an empty second line is longer than the 11 of the first
  // entry, so it moves to the second entry (13) and takes the box 20, 24, 220, 24. With a second
  // line the first box is always kept. size() counts UTF-16 units.
  const NoticeLine* fit = &kNoticeLines[0];
  if (secondLine.empty())
    while (firstLine.size() > fit->characters) ++fit;
  PlaceBox(notice.lbTishi[0], fit->box);
  MakeTopMost(notice);
  CentreOverTable(ctx, notice);
  notice.visible = true;
}

void HideWaitNotice(MediaContext& ctx) {
  ctx.frmTishi.visible = false;
}

void ShowExitDialog(MediaContext& ctx, bool warnOfPenalty) {
  FrmExitModel& dialog = ctx.frmExit;
  MakeTranslucent(ctx, dialog);
  const auto& buttons = ctx.media.pictures.dialogButtons;
  // Both button widths are set to 65 again before each picture load, matching the places set in
  // the constructor.
  dialog.pbCloseMe.width = dialog.pbCancel.width = 65;
  LoadPicture(ctx, dialog.pbCloseMe, buttons[0]);
  LoadPicture(ctx, dialog.pbCancel, buttons[2]);
  dialog.Label2.visible = warnOfPenalty;
  CentreOverTable(ctx, dialog);
  dialog.visible = true;
}

void ShowExitDialog(MediaContext& ctx) {
  // The penalty applies only while a hand is running and the user is a player, not a spectator.
  ShowExitDialog(ctx, ctx.session.g_bHandActive && !ctx.session.g_bSpectator);
}

void CloseExitDialog(MediaContext& ctx) {
  ctx.frmExit.visible = false;
}

void ShowLeaveNotice(MediaContext& ctx, const Text& text) {
  FrmOtherExitModel& notice = ctx.frmOtherExit;
  MakeTranslucent(ctx, notice);
  // Both buttons are set again to 70 by 30 before their pictures load, matching the constructor's
  // places.
  for (ui::Element* button : {&notice.imgOK, &notice.imgCancel}) {
    button->width = 70;
    button->height = 30;
  }
  LoadPicture(ctx, notice.imgOK, design::kLeaveOK);
  LoadPicture(ctx, notice.imgCancel, design::kLeaveCancel);
  notice.Label1.text = text;
  MakeTopMost(notice);
  CentreOverTable(ctx, notice);
  notice.visible = true;
}

void CloseLeaveNotice(MediaContext& ctx) {
  ctx.frmOtherExit.visible = false;
}

void ShowHandDetailsPanel(MediaContext& ctx) {
  // Unlike the wait and leave notices, this panel is not made top-most, only translucent.
  MakeTranslucent(ctx, ctx.frmMingXi);
  CentreOverTable(ctx, ctx.frmMingXi);
  ctx.frmMingXi.visible = true;
}

void HideHandDetailsPanel(MediaContext& ctx) {
  ctx.frmMingXi.visible = false;
}

}  // namespace quorral

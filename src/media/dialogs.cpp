#include "media/dialogs.h"

#include "media/media_context.h"
#include "media/window_conventions.h"

namespace quorral {

using ui::ElementKind;

FrmExitModel::FrmExitModel()
    : WindowModel("frmExit"),
      Label1(add("Label1", 0, ElementKind::Label)),
      Label2(add("Label2", 0, ElementKind::Label)),
      pbCloseMe(add("pbCloseMe", 0, ElementKind::Picture)),
      pbCancel(add("pbCancel", 0, ElementKind::Picture)) {
  caption = u"退出";
  Label1.text = u"您真的要退出吗？";
  Label2.text = u"游戏正在进行，逃跑会扣分！";
}

FrmOtherExitModel::FrmOtherExitModel()
    : WindowModel("frmOtherExit"),
      Label1(add("Label1", 0, ElementKind::Label)),
      imgOK(add("imgOK", 0, ElementKind::Picture)),
      imgCancel(add("imgCancel", 0, ElementKind::Picture)) {
  caption = u"退出";
}

FrmTishiModel::FrmTishiModel()
    : WindowModel("frmTishi"), lbTishi(addFamily("lbTishi", 2, ElementKind::Label)) {
  caption = u"提示";
  lbTishi[0].text = u"请等待！";
  lbTishi[1].text = u"等待其他玩家反牌！";
}

FrmMingXiModel::FrmMingXiModel()
    : WindowModel("frmMingXi"), lbMingXi(addFamily("lbMingXi", 6, ElementKind::Label)) {
  lbMingXi[0].text = u"2";
  lbMingXi[1].text = u"2";
  lbMingXi[2].text = u"0";
  lbMingXi[3].text = u"0";
}

// Sizes, pictures and drawing of these windows arrive with the dialogs' own work; the
// game flow already opens and closes them through here.
void ShowWaitNotice(MediaContext& ctx, const Text& firstLine, const Text& secondLine) {
  FrmTishiModel& notice = ctx.frmTishi;
  notice.lbTishi[0].text = firstLine;
  notice.lbTishi[1].text = secondLine;
  MakeTopMost(notice);
  CentreOverTable(ctx, notice);
  notice.visible = true;
}

void HideWaitNotice(MediaContext& ctx) {
  ctx.frmTishi.visible = false;
}

void ShowExitDialog(MediaContext& ctx, bool warnOfPenalty) {
  FrmExitModel& dialog = ctx.frmExit;
  dialog.Label2.visible = warnOfPenalty;
  CentreOverTable(ctx, dialog);
  dialog.visible = true;
}

void CloseExitDialog(MediaContext& ctx) {
  ctx.frmExit.visible = false;
}

void ShowHandDetailsPanel(MediaContext& ctx) {
  CentreOverTable(ctx, ctx.frmMingXi);
  ctx.frmMingXi.visible = true;
}

void HideHandDetailsPanel(MediaContext& ctx) { ctx.frmMingXi.visible = false; }

}  // namespace quorral

/*
 * Lays out the illegal-play notice once in its constructor, then fills it with the broken rule,
 * shows it over the table and hides it at run time.
 */
#include "media/notices.h"

#include "media/media_context.h"
#include "media/picture_catalogue.h"
#include "media/window_conventions.h"

namespace quorral {

using ui::ElementKind;

// Members initialise in declaration order, which here matches the order the elements are added, so
// each reference binds to the element it names.
ChuPaiModel::ChuPaiModel()
    : WindowModel("ChuPai"),
      Label2(add("Label2", 0, ElementKind::Label)),
      Label1(add("Label1", 0, ElementKind::Label)),
      Label3(add("Label3", 0, ElementKind::Label)) {
  caption = u"出牌非法";
  width = 260;
  height = 100;
  background = design::kNotice;
  Label2.place(40, 12, 180, 24);
  Label2.text = u"不符合规则！";
  Label2.fontSize = 12;
  // Inside the frame of the background, wide enough for fourteen characters on one line.
  Label3.place(22, 40, 216, 20);
  Label3.fontSize = 10;
  Label1.place(100, 64, 60, 22);
  Label1.text = u"关闭";
}

void ShowIllegalPlayNotice(MediaContext& ctx, const Text& rule) {
  ChuPaiModel& notice = ctx.ChuPai;
  MakeTopMost(notice);
  CentreOverTable(ctx, notice);
  // Set again on every showing, so the heading never depends on what the notice last held.
  notice.Label2.text = u"不符合规则！";
  notice.Label3.text = rule;
  // Bringing the close label to the front last leaves it on top, where clicks reach it.
  notice.bringToFront(notice.Label2);
  notice.bringToFront(notice.Label3);
  notice.bringToFront(notice.Label1);
  notice.visible = true;
}

void OnNoticeCloseClick(MediaContext& ctx) {
  // Only hides the notice; the rule text stays until the next showing overwrites it.
  ctx.ChuPai.visible = false;
}

}  // namespace quorral

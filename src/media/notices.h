#pragma once
// The small notice windows shown over the table.
#include <string>

#include "base/window_model.h"

namespace quorral {

// "出牌非法": the play just tried breaks the rules.
class ChuPaiModel : public ui::WindowModel {
 public:
  ChuPaiModel();
  ui::Element& Label2;  // "不符合规则！"
  ui::Element& Label1;  // click to close
  ui::Element& Label3;  // the rule that was broken, one short line
};

struct MediaContext;
// Shows the illegal-play notice, top-most and centred over the table, naming the rule
// that was broken under its "不符合规则！".
void ShowIllegalPlayNotice(MediaContext& ctx, const Text& rule);
// A click on the illegal-play notice's close label puts the notice away; the rest of
// it is only to be read.
void OnNoticeCloseClick(MediaContext& ctx);

}  // namespace quorral

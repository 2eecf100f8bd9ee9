/*
 * Builds the models of the chat-history window and the quick-phrase window. Both share one size
 * and are styled by the helpers below: a bold title at the top left, a close mark at the top
 * right, and list boxes filling the rest. HuifuModel puts two lists in the same box and hides the
 * second at the start.
 */
#include "media/chat_windows.h"

namespace quorral {

using ui::ElementKind;

namespace {

constexpr double kWidth = 330;
constexpr double kHeight = 214;
constexpr ui::Rgb kTitleInk{236, 224, 176};
constexpr ui::Rgb kPaper{250, 246, 232};
constexpr ui::Rgb kInk{40, 36, 30};

void StyleTitle(ui::Element& title, const Text& text) {
  title.place(10, 4, 200, 20);
  title.text = text;
  title.fontSize = 10;
  title.bold = true;
  title.foreColor = kTitleInk;
}

void StyleClose(ui::Element& close) {
  // The close mark stands 26 pixels in from the right edge: with kWidth 330 it spans x 304 to 326.
  close.place(kWidth - 26, 3, 22, 20);
  close.text = u"×";
  close.fontSize = 11;
  close.bold = true;
  close.foreColor = kTitleInk;
}

void StyleList(ui::Element& list) {
  // Wide enough for 44 columns of the font: 22 Chinese characters and the margins.
  list.place(8, 28, kWidth - 16, kHeight - 36);
  list.fontSize = 9;
  list.foreColor = kInk;
  list.backColor = kPaper;
  list.transparentBack = false;
}

}  // namespace

TalkModel::TalkModel()
    : WindowModel("Talk"),
      Label2(add("Label2", 0, ElementKind::Label)),
      Text1(add("Text1", 0, ElementKind::ListBox)),
      Label1(add("Label1", 0, ElementKind::Label)) {
  caption = u"聊天";
  width = kWidth;
  height = kHeight;
  StyleTitle(Label2, u"聊天");
  StyleList(Text1);
  StyleClose(Label1);
}

HuifuModel::HuifuModel()
    : WindowModel("huifu"),
      Label2(add("Label2", 0, ElementKind::Label)),
      List1(add("List1", 0, ElementKind::ListBox)),
      List2(add("List2", 0, ElementKind::ListBox)),
      Label1(add("Label1", 0, ElementKind::Label)) {
  caption = u"常用短语";
  width = kWidth;
  height = kHeight;
  StyleTitle(Label2, u"常用短语（双击发送）");
  StyleList(List1);
  StyleList(List2);
  // List2 shares List1's box, so it starts hidden.
  List2.visible = false;
  StyleClose(Label1);
}

}  // namespace quorral

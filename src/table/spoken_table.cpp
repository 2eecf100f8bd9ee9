#include "table/spoken_table.h"

#include <array>
#include <cmath>
#include <string>

#include "media/picture_catalogue.h"
#include "table/rank_text.h"
#include "table/table_context.h"

namespace quorral {

namespace {

constexpr char16_t kSelectedWords[] = u", 已选中";
constexpr char16_t kNotUsableWords[] = u", 不可用";
constexpr char16_t kFocusedWords[] = u", 当前";
constexpr char16_t kHandList[] = u"手牌";

// Diamonds, clubs, hearts, spades: the suit index's order.
constexpr std::array<const char16_t*, 4> kSuitNames = {u"方块", u"梅花", u"红桃", u"黑桃"};
// The players round the table by screen position, for lines that name none.
constexpr std::array<const char16_t*, 4> kSeatWords = {u"自己", u"左家", u"对家", u"右家"};

bool IsPlainRank(int rank) {
  return rank >= 2 && rank <= 14;
}

// Who a player at a screen position is to a listener: the user is "自己", another player
// the name the table shows, else where the player sits.
Text PlayerWord(const TableContext& ctx, int position) {
  if (position == 0) return kSeatWords[0];
  const Text& name = ctx.MainForm.Nid[position].text;
  return name.empty() ? Text(kSeatWords[static_cast<std::size_t>(position)]) : name;
}

// The player whose portrait the turn ring surrounds, or -1 when the ring is not shown.
int TurnPosition(const TableContext& ctx) {
  const MainFormModel& form = ctx.MainForm;
  const ui::Element& ring = form.TurnMark;
  if (!ring.visible) return -1;
  const double x = ring.left + ring.width / 2, y = ring.top + ring.height / 2;
  for (int p = 0; p < 4; ++p) {
    const ui::Element& portrait = form.Tou[p];
    if (std::abs(portrait.left + portrait.width / 2 - x) < 1 &&
        std::abs(portrait.top + portrait.height / 2 - y) < 1)
      return p;
  }
  return -1;
}

// The hand entry a picture of cardImage0 shows, or -1. Read without the checked span: the
// platform asks between events, where a count a bad packet left must not end the client.
int HandEntryOf(const TableContext& ctx, int slot) {
  const PlayerRecord& me = ctx.rules.g_Players[0];
  if (me.CardCount < 0 || me.CardCount > kMaxHand) return -1;
  for (int i = 0; i < me.CardCount; ++i)
    if (me.Cards[static_cast<std::size_t>(i)].Slot == slot) return i;
  return -1;
}

// The card a picture on the table shows, from the face pictures, or empty: a card lying
// face down tells a sighted player nothing either.
Text CardOfPicture(const TableContext& ctx, int pictureId) {
  if (pictureId == 0) return {};
  const auto& faces = ctx.media.pictures.cardFaces;
  for (std::size_t code = 0; code < faces.size(); ++code)
    if (faces[code] == pictureId && code != kCardBackFace) return FaceName(static_cast<int>(code));
  return {};
}

ui::Spoken Button(const ui::Element& element, Text caption) {
  ui::Spoken spoken;
  spoken.role = ui::SpokenRole::Button;
  spoken.usable = element.enabled;
  spoken.name = std::move(caption);
  if (!spoken.usable) spoken.name += kNotUsableWords;
  return spoken;
}

ui::Spoken StaticText(Text name) {
  ui::Spoken spoken;
  spoken.name = std::move(name);
  return spoken;
}

std::optional<ui::Spoken> HandCard(const TableContext& ctx, const ui::Element& element,
                                   int focusedEntry) {
  const int entry = HandEntryOf(ctx, element.index);
  if (entry < 0) {
    // A card the user has put on the table.
    const Text card = CardOfPicture(ctx, element.pictureId);
    if (card.empty()) return std::nullopt;
    return StaticText(PlayerWord(ctx, 0) + u" " + card);
  }
  ui::Spoken spoken;
  spoken.role = ui::SpokenRole::ListItem;
  spoken.list = kHandList;
  spoken.usable = element.enabled;
  spoken.selected = element.top < ctx.table.g_iHandTop;
  spoken.focused = entry == focusedEntry;
  spoken.name = CardName(ctx.rules.g_Players[0].Cards[static_cast<std::size_t>(entry)].Value);
  if (spoken.selected) spoken.name += kSelectedWords;
  if (!spoken.usable) spoken.name += kNotUsableWords;
  if (spoken.focused) spoken.name += kFocusedWords;
  return spoken;
}

Text JoinedRows(const ui::Element& list) {
  Text line;
  for (const Text& row : list.rows) {
    if (row.empty()) continue;
    if (!line.empty()) line += u' ';
    line += row;
  }
  return line;
}

}  // namespace

Text CardName(CardValue card) {
  const int rank = CardRank(card);
  if (rank == kSmallJoker) return u"小王";
  if (rank == kBigJoker) return u"大王";
  const int suit = CardSuit(card);
  if (!IsPlainRank(rank) || (suit != 1 && suit != 2 && suit != 4 && suit != 8)) return {};
  return Text(kSuitNames[static_cast<std::size_t>(SuitIndex(card))]) + RankText(rank);
}

Text FaceName(int faceCode) {
  if (faceCode == kCardBackFace) return u"牌背";
  if (faceCode < 0 || faceCode >= 64 || !FaceCodeHasPicture(faceCode)) return {};
  const int suitIndex = faceCode / 16, face = faceCode % 16;
  if (suitIndex == 1 && face <= 1) return face == 0 ? u"小王" : u"大王";
  if (face < 3) return {};
  return Text(kSuitNames[static_cast<std::size_t>(suitIndex)]) + RankText(face == 15 ? 2 : face);
}

Text ButtonCaption(int pictureId) {
  // The table buttons in the order of their pictures: normal and highlighted of each.
  static constexpr std::array<const char16_t*, 10> kTableButtons = {
      u"发送", u"聊天", u"开始", u"继续", u"设置", u"隐藏", u"积分", u"记录", u"规则", u"退出"};
  static constexpr std::array<const char16_t*, 3> kPlayButtons = {u"出牌", u"提示", u"过"};
  static constexpr std::array<const char16_t*, 3> kTrickButtons = {u"排序", u"上一轮", u"恢复"};
  const int id = pictureId;
  if (id >= 150 && id <= 169) return kTableButtons[static_cast<std::size_t>((id - 150) / 2)];
  if (id >= 283 && id <= 300) return kTableButtons[static_cast<std::size_t>((id - 281) / 2)];
  if (id >= 178 && id <= 186) return kPlayButtons[static_cast<std::size_t>((id - 178) / 3)];
  if (id >= 187 && id <= 192) return kTrickButtons[static_cast<std::size_t>((id - 187) / 2)];
  if (id == 500 || id == 501) return u"扣底";
  if (id == 516 || id == 518) return u"短语1";
  if (id == 517 || id == 519) return u"短语2";
  if (id == design::kViewKitty) return u"看底牌";
  if (id == design::kPassCall) return u"不叫";
  if (id >= design::kMinimise && id < design::kMinimise + 3) return u"最小化";
  if (id >= design::kClose && id < design::kClose + 3) return u"关闭";
  return {};
}

Text ClockName(const TableContext& ctx) {
  const SessionState& s = ctx.session;
  const Text seconds = ctx.MainForm.Number.text;
  const char16_t* step = s.callClockRunning    ? u"叫主"
                         : s.kittyClockRunning ? u"扣底"
                         : s.playClockRunning  ? u"出牌"
                         : s.readyClockRunning ? u"准备"
                                               : nullptr;
  if (step == nullptr) return u"剩余" + seconds + u"秒";
  Text line = Text(step) + u" " + seconds + u"秒";
  // The call clock stands in one place for whoever may call, and the ready clock is no
  // one's turn: only a turn to bury or to play belongs to one player.
  const int turn = TurnPosition(ctx);
  if ((s.kittyClockRunning || s.playClockRunning) && turn > 0)
    line = PlayerWord(ctx, turn) + u" " + line;
  return line;
}

std::optional<ui::Spoken> SpokenElement(const TableContext& ctx, const ui::Element& element,
                                        int focusedEntry) {
  const MainFormModel& form = ctx.MainForm;
  if (!element.visible) return std::nullopt;
  // Everything on the table goes with the table area.
  if (!element.onWindow && !form.Pic1.visible) return std::nullopt;
  const std::string& family = element.family;

  if (family == "cardImage0") return HandCard(ctx, element, focusedEntry);
  if (family == "cardImage1" || family == "cardImage2" || family == "cardImage3") {
    const Text card = CardOfPicture(ctx, element.pictureId);
    if (card.empty()) return std::nullopt;  // a face-down card says nothing
    return StaticText(PlayerWord(ctx, family.back() - '0') + u" " + card);
  }
  if (family == "imgJiaoZhu") {
    const Text card = CardOfPicture(ctx, element.pictureId);
    if (card.empty()) return std::nullopt;
    // Buttons 0..5 call with the card they show; 6 and 7 show the card that was called.
    if (element.index <= 5) return Button(element, u"叫主 " + card);
    return StaticText(u"亮主 " + card);
  }
  if (family == "Number") {
    if (element.text.empty()) return std::nullopt;
    return StaticText(ClockName(ctx));
  }
  if (family == "Sysmsg") {
    Text line = JoinedRows(element);
    if (line.empty()) return std::nullopt;
    return StaticText(std::move(line));
  }
  if (family == "Nid") {
    // A seat is heard as one line where it sits: who, the coins and the title.
    if (element.text.empty()) return std::nullopt;
    const int p = element.index;
    Text line = Text(kSeatWords[static_cast<std::size_t>(p)]) + u" " + element.text;
    for (const ui::Family* more : {&form.Cash, &form.Level}) {
      const ui::Element& label = (*more)[p];
      if (label.visible && !label.text.empty()) line += u" " + label.text;
    }
    return StaticText(std::move(line));
  }
  if (family == "Location" || family == "labStatus" || family == "labScore") {
    if (element.text.empty()) return std::nullopt;
    return StaticText(element.text);
  }
  // Only element 0 of the caption buttons is on the window; the others hold pictures.
  if ((family == "ImgMin" || family == "ImgClose") && element.index != 0) return std::nullopt;
  if (family == "AnNiu" || family == "Operation" || family == "ImageGuo" ||
      family == "ImageGaiPai" || family == "imgKanDiPai" || family == "imgword1" ||
      family == "imgword2" || family == "ImgMin" || family == "ImgClose") {
    Text caption = ButtonCaption(element.pictureId);
    if (caption.empty()) return std::nullopt;
    ui::Spoken button = Button(element, std::move(caption));
    // The start button stays in view once pressed, and a click then does nothing.
    if (family == "AnNiu" && element.index == 2 && element.enabled &&
        ctx.table.g_bButtonPressed[2]) {
      button.usable = false;
      button.name += kNotUsableWords;
    }
    return button;
  }
  return std::nullopt;
}

Text SpokenLine(const ui::Spoken& spoken) {
  if (spoken.list.empty()) return spoken.name;
  return spoken.list + u" " + spoken.name;
}

}  // namespace quorral

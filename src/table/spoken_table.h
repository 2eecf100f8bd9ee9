#pragma once
// The table as a screen reader speaks it: the names of cards, buttons, the clock and the
// system lines, from the same state the table is drawn from. The platform asks for each
// element of the table window and exposes the answer; nothing here knows the desktop.
#include <optional>

#include "base/spoken.h"
#include "rules/card.h"

namespace quorral {
struct TableContext;
struct SessionState;
namespace ui {
struct Element;
}

// A card as a player names it: suit then rank ("红桃K", "方块10", "黑桃2"), the jokers
// "小王" and "大王". A value that is no card the client knows reads as empty.
Text CardName(CardValue card);
// The card a face picture shows, by its face code; the back reads "牌背", and a code no
// picture has reads as empty.
Text FaceName(int faceCode);
// The word a button picture carries ("出牌", "提示", "开始", ...), empty for any other.
Text ButtonCaption(int pictureId);
// The turn clock as it is heard: the step it counts down ("出牌 10秒"), "剩余N秒" when no
// clock of the game runs; whose turn it is stands before it when it is another player's
// ("林小燕 出牌 10秒").
Text ClockName(const TableContext& ctx);

// What a screen reader says of an element of the table window, or nothing for an element
// that shows a player nothing (hidden, a decoration, an empty line). focusedEntry is the
// hand entry the keys act on (-1: none), so a card can say it has the focus.
std::optional<ui::Spoken> SpokenElement(const TableContext& ctx, const ui::Element& element,
                                        int focusedEntry = -1);

// The line as it is heard, for logs and tests: the list's name before a list item's own.
Text SpokenLine(const ui::Spoken& spoken);

}  // namespace quorral

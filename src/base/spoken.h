#pragma once
// What a screen reader says of an element of a window, as the core describes it: the
// platform exposes the elements through the desktop's accessibility interface from this
// alone. Elements that say nothing to a player (decorations, hidden elements) have none.
#include "base/text.h"

namespace quorral::ui {

enum class SpokenRole { Button, ListItem, StaticText };

struct Spoken {
  SpokenRole role = SpokenRole::StaticText;
  // The whole line a listener hears, state words included ("红桃K, 已选中", "出牌, 不可用"),
  // so that it reads the same whatever language the screen reader speaks.
  Text name;
  // Items of one list carry the list's name ("手牌"); empty for anything else.
  Text list;
  bool usable = true;     // a button that does nothing now is not usable
  bool selected = false;  // a raised card of the hand
  bool focused = false;   // the element the keys act on
  friend bool operator==(const Spoken&, const Spoken&) = default;
};

}  // namespace quorral::ui

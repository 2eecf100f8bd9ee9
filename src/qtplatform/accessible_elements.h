#pragma once
// The painted elements of a window as the desktop's accessibility interface (AT-SPI on
// Linux, so Orca) sees them. A WindowView paints every element on one widget, so Qt knows
// nothing of them: this object gives each element the core describes an accessible child
// of the window (a push button, an item of a list, a static text), keeps them in step with
// the model at every sync, and reports what changed, so a screen reader speaks it. The
// core's description is the only truth; an element it says nothing of is not exposed.
#include <QAccessible>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/spoken.h"
#include "base/window_model.h"

class QAccessibleInterface;

namespace quorral {

class WindowView;

class AccessibleElements {
 public:
  using Describe = std::function<std::optional<ui::Spoken>(const ui::Element&)>;

  // Exposes the elements of the view's model as describe tells; the view outlives this.
  AccessibleElements(WindowView& view, Describe describe);
  ~AccessibleElements();
  AccessibleElements(const AccessibleElements&) = delete;
  AccessibleElements& operator=(const AccessibleElements&) = delete;

  // Brings the exposed elements up to date with the model and, while an assistive
  // technology listens, reports each element shown, hidden, renamed or changed in state.
  // Cheap when none listens: the description is then read when it is asked for.
  void update();
  // Where the reports go: to the desktop's bridge while a screen reader listens (unset),
  // or to a listener of one's own, which always listens (a test on a platform without a
  // bridge, a log).
  using Listener = std::function<void(QAccessibleEvent& event)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // One exposed element and what it says.
  struct Item {
    const ui::Element* element;
    ui::Spoken spoken;
  };
  // The elements exposed now, in the model's order.
  const std::vector<Item>& items();
  const Item* item(const ui::Element* element);

  WindowView& view() { return view_; }
  // The accessible child standing for an element, or for the list of a name, made the
  // first time it is asked for and kept while this object lives.
  QAccessibleInterface* elementInterface(const ui::Element* element);
  QAccessibleInterface* listInterface(const Text& list);
  // The children of the window: each element outside a list, and each list once, where
  // its first item stands; and the items of one list.
  std::vector<QAccessibleInterface*> windowChildren();
  std::vector<QAccessibleInterface*> listChildren(const Text& list);

  // The default action of a button or a card: a left click, as the mouse gives it.
  void press(const ui::Element& element);

  // The elements object of a view, or null.
  static AccessibleElements* of(const WindowView* view);

 private:
  void read();
  bool listening() const { return listener_ || QAccessible::isActive(); }
  void report(QAccessibleInterface* target, QAccessible::Event type);
  void report(QAccessibleEvent& event);

  WindowView& view_;
  Describe describe_;
  Listener listener_;
  std::vector<Item> items_;
  bool stale_ = true;  // the model may have changed since items_ was read
  std::map<const ui::Element*, QAccessible::Id> elementIds_;
  std::map<Text, QAccessible::Id> listIds_;
};

}  // namespace quorral

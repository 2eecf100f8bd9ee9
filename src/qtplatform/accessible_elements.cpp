/*
 * Exposes a WindowView's painted elements to Qt accessibility. A factory installed once makes
 * every WindowView answer as a WindowAccessible, whose children are Qt's own widgets followed by
 * ElementAccessible and ListAccessible objects. These hold only a view and a key (an element
 * pointer or a list name) and look up their description through the registry on every call. Once
 * the view's AccessibleElements is gone, they therefore report themselves invalid or empty.
 * AccessibleElements caches the described items, reading them again only when stale. It makes and
 * registers one interface per element or list on first request, and update diffs the old items
 * against the new ones to raise show, hide, name, state and focus events.
 */
#include "qtplatform/accessible_elements.h"

#include <QAccessibleWidget>
#include <QWindow>
#include <algorithm>

#include "qtplatform/window_view.h"

namespace quorral {

namespace {

// A function-local static, so the map exists before any view registers; the constructor adds an
// entry and the destructor erases it.
std::map<const WindowView*, AccessibleElements*>& Registry() {
  static std::map<const WindowView*, AccessibleElements*> registry;
  return registry;
}

QString ToQString(const Text& text) {
  return QString::fromStdU16String(text);
}

// The element's rectangle in widget pixels, rounded out to whole pixels, then moved into screen
// coordinates, where Qt accessibility expects rectangles.
QRect GlobalRect(WindowView& view, const ui::Element& element) {
  const QRect local = view.widgetRect(element).toAlignedRect();
  return QRect(view.mapToGlobal(local.topLeft()), local.size());
}

// The window: its own widgets (the chat line, a page) as Qt exposes them, then the
// elements it paints.
class WindowAccessible : public QAccessibleWidget {
 public:
  // A top-level view reports itself as a window, an embedded one as a client area.
  explicit WindowAccessible(WindowView* view)
      : QAccessibleWidget(view, view->isWindow() ? QAccessible::Window : QAccessible::Client),
        view_(view) {}

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(painted().size());
  }
  // Indices below Qt's own child count go to Qt; the rest index the painted children. With 2
  // native and 3 painted children, index 3 gives painted[1], and index 5 gives null.
  QAccessibleInterface* child(int index) const override {
    const int native = QAccessibleWidget::childCount();
    if (index < native) return QAccessibleWidget::child(index);
    const auto more = painted();
    const auto k = static_cast<std::size_t>(index - native);
    return k < more.size() ? more[k] : nullptr;
  }
  // Mirrors child(): a painted child's index is offset by the native count, so with 2 native
  // children painted[1] answers 3.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const int native = QAccessibleWidget::indexOfChild(child);
    if (native >= 0) return native;
    const auto more = painted();
    const auto it = std::find(more.begin(), more.end(), child);
    if (it == more.end()) return -1;
    return QAccessibleWidget::childCount() + static_cast<int>(it - more.begin());
  }
  // x and y are screen coordinates, matched against each child's screen rectangle. The result is
  // null when no child contains the point.
  QAccessibleInterface* childAt(int x, int y) const override {
    // The last child found is the one painted on top among those of one rectangle.
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* c = child(i);
      if (c != nullptr && c->rect().contains(x, y)) found = c;
    }
    return found;
  }
  // The first described item marked focused wins. Without one, Qt's own widget focus is used.
  QAccessibleInterface* focusChild() const override {
    if (AccessibleElements* elements = AccessibleElements::of(view_)) {
      for (const AccessibleElements::Item& item : elements->items())
        if (item.spoken.focused) return elements->elementInterface(item.element);
    }
    return QAccessibleWidget::focusChild();
  }

 private:
  // Empty when the view has no elements object, before it is built or after it is destroyed.
  std::vector<QAccessibleInterface*> painted() const {
    AccessibleElements* elements = AccessibleElements::of(view_);
    return elements != nullptr ? elements->windowChildren() : std::vector<QAccessibleInterface*>{};
  }
  WindowView* view_;
};

// A painted element: a button, a card of a list, a line of text.
class ElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  ElementAccessible(WindowView* view, const ui::Element* element)
      : view_(view), element_(element) {}

  // An element stays valid only while the describer still reports it, so one it drops, or one
  // whose view lost its elements object, turns invalid.
  bool isValid() const override { return spoken() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_->window()->windowHandle(); }
  // A card belongs to its named list's interface; anything else, or an element no longer
  // described, hangs directly under the window.
  QAccessibleInterface* parent() const override {
    const ui::Spoken* s = spoken();
    AccessibleElements* elements = AccessibleElements::of(view_);
    if (s != nullptr && elements != nullptr && !s->list.empty())
      return elements->listInterface(s->list);
    return QAccessible::queryAccessibleInterface(view_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Only the name is exposed; every other text kind is empty.
  QString text(QAccessible::Text t) const override {
    const ui::Spoken* s = spoken();
    return s != nullptr && t == QAccessible::Name ? ToQString(s->name) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Computed from the element itself, so it answers even once the description is gone.
  QRect rect() const override { return GlobalRect(*view_, *element_); }
  QAccessible::Role role() const override {
    const ui::Spoken* s = spoken();
    if (s == nullptr) return QAccessible::NoRole;
    switch (s->role) {
      case ui::SpokenRole::Button: return QAccessible::PushButton;
      case ui::SpokenRole::ListItem: return QAccessible::ListItem;
      case ui::SpokenRole::StaticText: return QAccessible::StaticText;
    }
    return QAccessible::NoRole;
  }
  // Static text is read-only and never focusable, and an unusable element is disabled. Only list
  // items can be selected, and a vanished element reports invisible.
  QAccessible::State state() const override {
    QAccessible::State state;
    const ui::Spoken* s = spoken();
    if (s == nullptr) {
      state.invisible = true;
      return state;
    }
    const bool acts = s->role != ui::SpokenRole::StaticText;
    state.disabled = !s->usable;
    state.focusable = acts && s->usable;
    state.focused = s->focused;
    state.selectable = s->role == ui::SpokenRole::ListItem;
    state.selected = s->selected;
    state.readOnly = !acts;
    return state;
  }
  // The action interface is the only extra interface offered.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  // Buttons offer press, cards offer toggle, and static text, unusable or vanished elements offer
  // nothing.
  QStringList actionNames() const override {
    const ui::Spoken* s = spoken();
    if (s == nullptr || !s->usable) return {};
    if (s->role == ui::SpokenRole::Button) return {pressAction()};
    if (s->role == ui::SpokenRole::ListItem) return {toggleAction()};
    return {};
  }
  // Any name outside the offered actions is ignored; press and toggle both end in the same
  // simulated click.
  void doAction(const QString& action) override {
    if (!actionNames().contains(action)) return;
    if (AccessibleElements* elements = AccessibleElements::of(view_)) elements->press(*element_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // The pointer points into the cached items and lasts only until they are read again, so each
  // caller uses it at once.
  const ui::Spoken* spoken() const {
    AccessibleElements* elements = AccessibleElements::of(view_);
    const AccessibleElements::Item* item = elements != nullptr ? elements->item(element_) : nullptr;
    return item != nullptr ? &item->spoken : nullptr;
  }
  WindowView* view_;
  const ui::Element* element_;
};

// The items of one list, the hand's cards.
class ListAccessible : public QAccessibleInterface {
 public:
  // A list is identified by its name alone; its items are gathered again on every call.
  ListAccessible(WindowView* view, Text name) : view_(view), name_(std::move(name)) {}

  // Valid while at least one described item names this list, so a hand with no cards turns
  // invalid.
  bool isValid() const override { return !items().empty(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(view_);
  }
  QAccessibleInterface* child(int index) const override {
    const auto all = items();
    return index >= 0 && static_cast<std::size_t>(index) < all.size()
               ? all[static_cast<std::size_t>(index)]
               : nullptr;
  }
  int childCount() const override { return static_cast<int>(items().size()); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto all = items();
    const auto it = std::find(all.begin(), all.end(), child);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* found = nullptr;  // later cards lie over earlier ones
    for (QAccessibleInterface* c : items())
      if (c->rect().contains(x, y)) found = c;
    return found;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? ToQString(name_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // The union of the items' rectangles, or an empty rectangle when the list has no items.
  QRect rect() const override {
    QRect all;
    for (QAccessibleInterface* c : items()) all = all.united(c->rect());
    return all;
  }
  QAccessible::Role role() const override { return QAccessible::List; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.multiSelectable = true;
    state.invisible = items().empty();
    return state;
  }

 private:
  std::vector<QAccessibleInterface*> items() const {
    AccessibleElements* elements = AccessibleElements::of(view_);
    return elements != nullptr ? elements->listChildren(name_)
                               : std::vector<QAccessibleInterface*>{};
  }
  WindowView* view_;
  Text name_;
};

// Qt asks every installed factory; returning null for other objects leaves them to the default
// interfaces.
QAccessibleInterface* WindowViewFactory(const QString&, QObject* object) {
  if (auto* view = dynamic_cast<WindowView*>(object)) return new WindowAccessible(view);
  return nullptr;
}

}  // namespace

// The static initialiser makes the factory install run once per process, however many views are
// built.
AccessibleElements::AccessibleElements(WindowView& view, Describe describe)
    : view_(view), describe_(std::move(describe)) {
  // Every window view answers with its painted elements from now on; one made before
  // this has none to add and answers as a plain widget does.
  static const bool installed = [] {
    QAccessible::installFactory(WindowViewFactory);
    return true;
  }();
  (void)installed;
  Registry()[&view_] = this;
}

// Deregisters first, so any interface still queried finds no elements object, then has Qt delete
// each interface it registered.
AccessibleElements::~AccessibleElements() {
  Registry().erase(&view_);
  for (const auto& [element, id] : elementIds_) QAccessible::deleteAccessibleInterface(id);
  for (const auto& [list, id] : listIds_) QAccessible::deleteAccessibleInterface(id);
}

AccessibleElements* AccessibleElements::of(const WindowView* view) {
  const auto it = Registry().find(view);
  return it == Registry().end() ? nullptr : it->second;
}

// Calls describe once per element in model order; an element described as nullopt is simply left
// out.
void AccessibleElements::read() {
  items_.clear();
  for (const ui::Element& element : view_.model().elements()) {
    if (std::optional<ui::Spoken> spoken = describe_(element))
      items_.push_back({&element, std::move(*spoken)});
  }
  stale_ = false;
}

const std::vector<AccessibleElements::Item>& AccessibleElements::items() {
  if (stale_) read();
  return items_;
}

// A linear search that may first read the model again when the cache is stale.
const AccessibleElements::Item* AccessibleElements::item(const ui::Element* element) {
  for (const Item& item : items())
    if (item.element == element) return &item;
  return nullptr;
}

void AccessibleElements::report(QAccessibleInterface* target, QAccessible::Event type) {
  QAccessibleEvent event(target, type);
  report(event);
}

// A set listener takes every report, and Qt's bridge then sees none.
void AccessibleElements::report(QAccessibleEvent& event) {
  if (listener_)
    listener_(event);
  else
    QAccessible::updateAccessibility(&event);
}

// With nobody listening, only a stale mark is set and the next query reads afresh. The previous
// items are kept in before so the pointers in was stay valid while read() refills items_. Example:
// before A(focused), B; after B(focused), C. B gets a focus state change and Focus, C gets
// ObjectShow, and A is left in was and gets ObjectHide.
void AccessibleElements::update() {
  if (!listening()) {
    stale_ = true;
    return;
  }
  // Nothing to compare with when nobody listened before: the reader asks afresh.
  const bool compare = !stale_;
  std::vector<Item> before = std::move(items_);
  read();
  if (!compare) return;

  std::map<const ui::Element*, const ui::Spoken*> was;
  for (const Item& item : before) was[item.element] = &item.spoken;
  for (const Item& item : items_) {
    QAccessibleInterface* target = elementInterface(item.element);
    const auto it = was.find(item.element);
    if (it == was.end()) {
      report(target, QAccessible::ObjectShow);
      if (item.spoken.focused) report(target, QAccessible::Focus);
      continue;
    }
    const ui::Spoken& old = *it->second;
    was.erase(it);
    if (old.name != item.spoken.name) report(target, QAccessible::NameChanged);
    QAccessible::State changed;
    changed.selected = old.selected != item.spoken.selected;
    changed.disabled = old.usable != item.spoken.usable;
    changed.focused = old.focused != item.spoken.focused;
    if (changed.selected || changed.disabled || changed.focused) {
      QAccessibleStateChangeEvent event(target, changed);
      report(event);
    }
    if (item.spoken.focused && !old.focused) report(target, QAccessible::Focus);
  }
  for (const auto& [element, spoken] : was)
    report(elementInterface(element), QAccessible::ObjectHide);
}

// Qt owns the registered interface, and the kept id retrieves it on later requests, so each
// element keeps one interface until this object is destroyed.
QAccessibleInterface* AccessibleElements::elementInterface(const ui::Element* element) {
  const auto it = elementIds_.find(element);
  if (it != elementIds_.end()) return QAccessible::accessibleInterface(it->second);
  auto* made = new ElementAccessible(&view_, element);
  elementIds_[element] = QAccessible::registerAccessibleInterface(made);
  return made;
}

QAccessibleInterface* AccessibleElements::listInterface(const Text& list) {
  const auto it = listIds_.find(list);
  if (it != listIds_.end()) return QAccessible::accessibleInterface(it->second);
  auto* made = new ListAccessible(&view_, list);
  listIds_[list] = QAccessible::registerAccessibleInterface(made);
  return made;
}

// Each list takes the place of its first item. Example: X, card1 (list "hand"), Y, card2 (list
// "hand") give X, hand, Y.
std::vector<QAccessibleInterface*> AccessibleElements::windowChildren() {
  std::vector<QAccessibleInterface*> children;
  std::vector<Text> listsSeen;
  for (const Item& item : items()) {
    if (item.spoken.list.empty()) {
      children.push_back(elementInterface(item.element));
    } else if (std::find(listsSeen.begin(), listsSeen.end(), item.spoken.list) == listsSeen.end()) {
      listsSeen.push_back(item.spoken.list);
      children.push_back(listInterface(item.spoken.list));
    }
  }
  return children;
}

// The list's items in model order.
std::vector<QAccessibleInterface*> AccessibleElements::listChildren(const Text& list) {
  std::vector<QAccessibleInterface*> children;
  for (const Item& item : items())
    if (item.spoken.list == list) children.push_back(elementInterface(item.element));
  return children;
}

// Does nothing without a mouse hook. x is half the width capped at 8 pixels (width 100 gives 8,
// width 10 gives 5), and y is the vertical middle. Down, Up and Click with button 1 follow one
// another, as a real left click delivers them.
void AccessibleElements::press(const ui::Element& element) {
  const WindowView::MouseHook& mouse = view_.onElementMouse;
  if (!mouse) return;
  const double x = std::min(element.width / 2, 8.0), y = element.height / 2;
  mouse(element.family, element.index, 1, WindowView::MouseKind::Down, x, y);
  mouse(element.family, element.index, 1, WindowView::MouseKind::Up, x, y);
  mouse(element.family, element.index, 1, WindowView::MouseKind::Click, x, y);
}

}  // namespace quorral

/*
 * Stores a window's elements and finds them by name or by point. add appends each element to the
 * deque, maps (family, index) to it and gives it the next front z. addFamily builds a Family from
 * indices 0 to count-1. find and hitTest read the elements back.
 */
#include "base/window_model.h"

#include "base/errors.h"

namespace quorral::ui {

Element& Family::operator[](int index) const {
  if (index < 0 || index >= size()) {
    // An empty family has no member to take a name from, so the message names it "?".
    const std::string family = members_.empty() ? std::string("?") : members_.front()->family;
    throw RunTimeError("index " + std::to_string(index) + " outside the element family " + family);
  }
  return *members_[static_cast<std::size_t>(index)];
}

WindowModel::WindowModel(std::string name) : name_(std::move(name)) {}

Element* WindowModel::find(const std::string& family, int index) {
  const auto it = byName_.find({family, index});
  return it == byName_.end() ? nullptr : it->second;
}

Element& WindowModel::add(const std::string& family, int index, ElementKind kind) {
  Element& element = elements_.emplace_back();
  element.family = family;
  element.index = index;
  element.kind = kind;
  element.z = ++topZ_;
  // A repeated (family, index) repoints the map: the earlier element stays in elements_ and can
  // still be hit-tested.
  byName_[{family, index}] = &element;
  return element;
}

Family WindowModel::addFamily(const std::string& family, int count, ElementKind kind) {
  std::vector<Element*> members;
  members.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) members.push_back(&add(family, i, kind));
  return Family(std::move(members));
}

Element* WindowModel::hitTest(double x, double y, bool windowCoordinates) {
  Element* best = nullptr;
  for (Element& element : elements_) {
    if (element.onWindow != windowCoordinates || !element.visible || !element.enabled) continue;
    if (x < element.left || y < element.top || x >= element.left + element.width ||
        y >= element.top + element.height)
      continue;
    // Only a strictly greater z wins, so on equal z the element created first is kept.
    if (best == nullptr || element.z > best->z) best = &element;
  }
  return best;
}

}  // namespace quorral::ui

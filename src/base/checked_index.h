#pragma once
// The one way a value that came from the wire (a seat, a screen position, a count, a card
// slot, a list row) reaches an array: checked against the array's size first. A value
// outside it is a protocol error with the run-time-error outcome (the lobby restored, the
// client ended), never a read or write past the end.
#include <cstddef>
#include <span>
#include <string>

#include "base/errors.h"

namespace quorral {

// Throws RunTimeError naming what was indexed unless 0 <= index < size.
inline std::size_t CheckedIndex(long long index, std::size_t size, const char* what) {
  if (index < 0 || static_cast<unsigned long long>(index) >= size)
    throw RunTimeError("index " + std::to_string(index) + " outside " + what + " (size " +
                       std::to_string(size) + ")");
  return static_cast<std::size_t>(index);
}

// The element of a std::array, std::vector or span at a checked index.
template <class Container>
auto& At(Container& container, long long index, const char* what) {
  return container[CheckedIndex(index, container.size(), what)];
}

// Throws RunTimeError naming what was counted unless 0 <= count <= capacity: a count of
// entries (the cards of a hand) that the array behind it must be able to hold.
inline std::size_t CheckedCount(long long count, std::size_t capacity, const char* what) {
  if (count < 0 || static_cast<unsigned long long>(count) > capacity)
    throw RunTimeError("count " + std::to_string(count) + " outside " + what + " (holds " +
                       std::to_string(capacity) + ")");
  return static_cast<std::size_t>(count);
}

// The first `count` elements of a std::array or std::vector, the count checked.
template <class Container>
auto First(Container& container, long long count, const char* what) {
  return std::span(container).first(CheckedCount(count, container.size(), what));
}

}  // namespace quorral

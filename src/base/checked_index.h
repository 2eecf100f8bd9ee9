#pragma once
// The one way a value that came from the wire (a seat, a screen position, a count, a card
// slot, a list row) reaches an array: checked against the array's size first. A value
// outside it is a protocol error with the run-time-error outcome (the lobby restored, the
// client ended), never a read or write past the end.
#include <cstddef>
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

}  // namespace quorral

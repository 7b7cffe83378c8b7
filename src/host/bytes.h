// The two forms in which bytes travel through the setup: owned, and borrowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// The little-endian number at `offset`, which the caller has checked.
template <typename Number>
Number NumberAt(ByteView bytes, size_t offset) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(Number); ++i) value |= uint64_t{bytes[offset + i]} << (8 * i);
  return static_cast<Number>(value);
}

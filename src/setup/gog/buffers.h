// Taking numbers out of the installer's bytes, and collecting what is unpacked from them. A size
// that the installer claims is never allocated: a buffer grows only as real bytes arrive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/bytes.h"

namespace gog {

// The little-endian number at `offset`, which the caller has checked.
template <typename Number>
Number NumberAt(ByteView bytes, size_t offset) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(Number); ++i) value |= uint64_t{bytes[offset + i]} << (8 * i);
  return static_cast<Number>(value);
}

// False, with `buffer` unchanged, when it would outgrow `limit` or the memory cannot be had. No
// more than `limit` is ever reserved.
bool TryAppend(Bytes& buffer, ByteView more, uint64_t limit);

}  // namespace gog

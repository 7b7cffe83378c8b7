// Collecting what is unpacked. A setup block states no size, so it grows only as real bytes arrive.
// A file states its size, and must be held whole: its room is had at once, since growing it would
// hold the old room and the new one together.
#pragma once

#include <cstdint>

#include "host/bytes.h"

namespace gog {

// False, with `buffer` unchanged, when it would outgrow `limit` or the memory cannot be had. No
// more than `limit` is ever reserved.
bool TryAppend(Bytes& buffer, ByteView more, uint64_t limit);

// Empties `buffer` and gives it room for `size` bytes. False when the memory cannot hold them; the
// room that `buffer` had is let go of first.
bool TryReserve(Bytes& buffer, uint64_t size);

}  // namespace gog

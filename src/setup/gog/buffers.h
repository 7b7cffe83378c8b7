// Collecting what is unpacked. A size that the installer claims is never allocated: a buffer grows
// only as real bytes arrive.
#pragma once

#include <cstdint>

#include "host/bytes.h"

namespace gog {

// False, with `buffer` unchanged, when it would outgrow `limit` or the memory cannot be had. No
// more than `limit` is ever reserved.
bool TryAppend(Bytes& buffer, ByteView more, uint64_t limit);

}  // namespace gog

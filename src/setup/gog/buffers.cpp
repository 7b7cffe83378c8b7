/*
 * Grows byte buffers within a limit, and turns a failed allocation into a false result.
 */
#include "setup/gog/buffers.h"

#include <algorithm>
#include <new>

namespace gog {

bool TryAppend(Bytes& buffer, ByteView more, uint64_t limit) {
  limit = std::min<uint64_t>(limit, buffer.max_size());
  const uint64_t size = uint64_t{buffer.size()} + more.size();
  if (size > limit) return false;
  try {
    // Doubling spares a long run of small appends from copying the buffer each time. Needing 100
    // bytes under a limit of 150 reserves 150, not 200.
    if (size > buffer.capacity()) buffer.reserve(std::min(2 * size, limit));
  } catch (const std::bad_alloc&) {
    return false;
  }
  buffer.insert(buffer.end(), more.begin(), more.end());
  return true;
}

bool TryReserve(Bytes& buffer, uint64_t size) {
  buffer.clear();
  if (size <= buffer.capacity()) return true;
  buffer = Bytes();
  if (size > buffer.max_size()) return false;
  try {
    buffer.reserve(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace gog

// Before it compresses a program, Inno Setup turns the relative targets of its x86 calls and jumps
// into absolute ones, which repeat more often. It does so in blocks of 64 KiB, and leaves an
// instruction alone that straddles two of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gog {

inline constexpr size_t kCallFilterBlockSize = 1 << 16;

// `block` is one such block, or the shorter last one, and `position` is where it begins in the
// file.
void UndoCallFilter(std::span<uint8_t> block, uint64_t position);

}  // namespace gog

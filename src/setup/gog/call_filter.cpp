#include "setup/gog/call_filter.h"

#include "host/bytes.h"

namespace gog {
namespace {

constexpr uint8_t kCall = 0xE8;
constexpr uint8_t kJump = 0xE9;
constexpr size_t kInstructionSize = 5;
constexpr uint32_t kSignOfLowBytes = 1 << 23;

// Only near targets were changed, and only in their low three bytes. The high byte was inverted for
// those that lie behind, so that it is nearly always zero.
void MakeRelative(std::span<uint8_t, 4> target, uint32_t next_instruction) {
  uint8_t& high = target[3];
  if (high != 0x00 && high != 0xFF) return;
  const uint32_t relative = NumberAt<uint32_t>(target, 0) - next_instruction;
  for (size_t i = 0; i < 3; ++i) target[i] = static_cast<uint8_t>(relative >> (8 * i));
  if (relative & kSignOfLowBytes) high = ~high;
}

}  // namespace

void UndoCallFilter(std::span<uint8_t> block, uint64_t position) {
  for (size_t at = 0; at + kInstructionSize <= block.size();) {
    if (block[at] != kCall && block[at] != kJump) {
      ++at;
      continue;
    }
    const std::span<uint8_t, 4> target = block.subspan(at + 1).first<4>();
    at += kInstructionSize;
    MakeRelative(target, static_cast<uint32_t>(position + at));
  }
}

}  // namespace gog

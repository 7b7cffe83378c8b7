/*
 * Overwrites a stored code section with hlt wherever the code map shows an instruction, except for
 * bytes that were marked as kept beforehand. The marking runs in a fixed order, data, hooked
 * functions, patched calls and then short functions, and that order decides which count a byte
 * falls under. Positions in the coverage start at code_start but those in the section at
 * section_address, so the two are matched by address.
 */
#include "recompiler/leave_out.h"

#include <vector>

namespace rc {
namespace {

constexpr uint8_t kHlt = 0xF4;
constexpr uint32_t kHookedBytes = 16;
// One opcode byte and a four-byte displacement.
constexpr uint32_t kPatchedCallBytes = 5;

// Marks instruction bytes as kept. Each operation returns how many it newly marked.
class Keeper {
 public:
  explicit Keeper(const CodeMap& code_map) : code_map_(code_map), kept_(code_map.coverage.size()) {}

  // An address below code_start wraps to a huge position, so the one comparison guards both ends.
  Coverage CoverageAt(uint32_t address) const {
    const uint32_t position = address - code_map_.code_start;
    return position < kept_.size() ? code_map_.coverage[position] : Coverage::None;
  }
  bool IsInsideInstruction(uint32_t address) const {
    return CoverageAt(address) == Coverage::InstructionRest ||
           CoverageAt(address) == Coverage::ShortFunctionRest;
  }
  // Has no range check: ask only about addresses whose coverage is not None.
  bool IsKept(uint32_t address) const { return kept_[address - code_map_.code_start]; }

  // Bytes outside instructions are passed over, since they are not blanked anyway.
  uint32_t KeepBytes(uint32_t address, uint32_t count) {
    uint32_t marked = 0;
    for (; count > 0; --count, ++address) {
      if (CoverageAt(address) == Coverage::None || IsKept(address)) continue;
      kept_[address - code_map_.code_start] = true;
      ++marked;
    }
    return marked;
  }

  // Keeps the whole instruction when one byte of it is needed. For five bytes at 0x401000, address
  // 0x401003 steps back to 0x401000, and the length then grows to 5.
  uint32_t KeepInstructionAround(uint32_t address) {
    if (CoverageAt(address) == Coverage::None) return 0;
    while (IsInsideInstruction(address)) --address;
    uint32_t length = 1;
    while (IsInsideInstruction(address + length)) ++length;
    return KeepBytes(address, length);
  }

 private:
  const CodeMap& code_map_;
  std::vector<bool> kept_;
};

uint32_t KeepWhatIsReadAsData(const CodeMap& code_map, Keeper& keeper) {
  uint32_t kept = 0;
  for (const DataRange& range : code_map.data_ranges) {
    for (uint32_t i = 0; i < range.length; ++i) {
      kept += keeper.KeepInstructionAround(range.address + i);
    }
  }
  // One that names an instruction's start is a function pointer, and is not read through.
  for (const uint32_t address : code_map.code_immediates) {
    if (keeper.IsInsideInstruction(address)) kept += keeper.KeepInstructionAround(address);
  }
  return kept;
}

}  // namespace

void LeaveOutOriginalCode(const CodeMap& code_map, const RecompileSettings& settings,
                          uint32_t section_address, Bytes& section, LeftOutStats& stats) {
  Keeper keeper(code_map);
  stats.kept_data += KeepWhatIsReadAsData(code_map, keeper);
  for (const uint32_t address : settings.hooked_functions) {
    stats.kept_hooked += keeper.KeepBytes(address, kHookedBytes);
  }
  for (const uint32_t address : settings.patched_calls) {
    stats.kept_patched += keeper.KeepBytes(address, kPatchedCallBytes);
  }

  for (uint32_t position = 0; position < code_map.coverage.size(); ++position) {
    const Coverage coverage = code_map.coverage[position];
    if (coverage == Coverage::None) continue;
    const uint32_t address = code_map.code_start + position;
    ++stats.instruction_bytes;
    // Compares by the order of the enumerators. It has to come before the IsKept test below, which
    // relies on this mark.
    if (coverage >= Coverage::ShortFunctionStart) {
      stats.kept_special += keeper.KeepBytes(address, 1);
    }
    // The section does not store its trailing zeros.
    if (!keeper.IsKept(address) && address - section_address < section.size()) {
      // hlt is a single privileged byte, so a program that lands on any blanked byte faults there
      // instead of running on.
      section[address - section_address] = kHlt;
      ++stats.blanked;
    }
  }
}

}  // namespace rc

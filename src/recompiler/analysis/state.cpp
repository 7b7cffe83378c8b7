#include "recompiler/analysis/state.h"

#include <algorithm>

#include "recompiler/analysis/game_code.h"
#include "recompiler/x86/decoder.h"

namespace rc {

std::optional<FlowInsn> DecodedInstructions::Decode(uint32_t address) {
  std::optional<FlowInsn> decoded = DecodeAt(image_, address);
  if (!decoded || shapes_[address].length) return decoded;

  const Insn& insn = decoded->insn;
  shapes_.Set(address, {insn.length, decoded->flow});
  ++count_;
  if (IsOneOf(insn.mnemonic, {"push", "mov"})) {
    const Operand& source = insn.Operands().back();
    if (source.IsImmediate() && image_.InCode(source.Value())) {
      code_pointers_.push_back({address, source.Value(), insn.mnemonic == "push"});
    }
  }
  return decoded;
}

std::optional<FlowInsn> DecodedInstructions::At(uint32_t address) const {
  return shapes_[address].length ? DecodeAt(image_, address) : std::nullopt;
}

std::optional<FlowInsn> DecodedInstructions::EndingAt(uint32_t address) const {
  for (uint32_t length = 1; length < kLongestInstruction; ++length) {
    if (shapes_[address - length].length == length) return At(address - length);
  }
  return std::nullopt;
}

std::vector<CodePointer> DecodedInstructions::CodePointers() const {
  std::vector<CodePointer> sorted = code_pointers_;
  std::ranges::sort(sorted, {}, &CodePointer::instruction);
  return sorted;
}

Analysis::Analysis(const GameImage& image, Findings findings)
    : image(image),
      carried(std::move(findings)),
      instructions(image),
      owners(image),
      byte_owners(image),
      function_starts(image) {
  uint32_t address = image.code_start;
  for (const auto& [start, end] : carried.table_ranges) {
    for (address = std::max(address, start); address < std::min(end, image.code_end); ++address) {
      byte_owners.Set(address, kTableByte);
    }
  }
}

void Analysis::RollBack(const UndoLog& log) {
  for (const auto& [what, address] : log) {
    switch (what) {
      case UndoEntry::Added::Function:
        functions.erase(address);
        function_starts.Set(address, false);
        break;
      case UndoEntry::Added::ByteOwner: byte_owners.Set(address, kFreeByte); break;
      case UndoEntry::Added::Owner: owners.Set(address, 0); break;
      case UndoEntry::Added::JumpTable: jump_tables.erase(address); break;
    }
  }
}

}  // namespace rc

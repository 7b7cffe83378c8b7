#include "recompiler/analysis/jump_tables.h"

#include <algorithm>

namespace rc {
namespace {

constexpr int kMaxInstructionsToBound = 8;
constexpr uint32_t kMaxBackwardsEntries = 64;
constexpr uint32_t kMaxUnboundedEntries = 512;

struct BoundSearch {
  std::optional<uint32_t> bound;  // How many values the switch has.
  std::optional<uint32_t> index_table;
};

// `mov al, [ecx + table]` or one of its kin.
bool LoadsFromIndexTable(const Insn& insn) {
  const Operand& source = insn.operands[1];
  return IsOneOf(insn.mnemonic, {"mov", "movzx"}) && source.IsMemory() && source.size == 1 &&
         !source.segment && source.displacement > 0 && !source.IsFixedAddress();
}

// Walks back from the jump, following the register that holds the index, to the compare or the mask
// that limits it. On the way the index may come out of one index table; its place in that table is
// then what is followed.
BoundSearch SearchBound(const Analysis& analysis, const Insn& jump) {
  BoundSearch found;
  Register index = jump.operands[0].index;
  Register low_byte = index <= kEbx ? GeneralRegister(index - kEax, 1) : kNoRegister;

  uint32_t address = jump.address;
  for (int i = 0; i < kMaxInstructionsToBound; ++i) {
    const std::optional<FlowInsn> before = analysis.instructions.EndingAt(address);
    if (!before) return found;  // No known code leads here.
    const Insn& insn = before->insn;
    const Operand& first = insn.operands[0];
    const Operand& second = insn.operands[1];
    address = insn.address;

    const bool about_index = first.IsRegister() && (first.reg == index || first.reg == low_byte);
    // An xor only clears the register, for the byte that is loaded into it afterwards.
    if (!about_index || insn.mnemonic == "xor") continue;
    if (IsOneOf(insn.mnemonic, {"cmp", "and"}) && second.IsImmediate()) {
      found.bound = second.Value() + 1;
      return found;
    }
    // Where the index is made in any other way, an earlier limit says nothing about it.
    if (found.index_table || !LoadsFromIndexTable(insn)) return found;

    found.index_table = second.displacement;
    // The jump still goes through this table. But with a scaled place its bytes lie apart, and a
    // bound on the place would not be its length.
    if (!second.base && second.scale != 1) return found;
    index = second.base ? second.base : second.index;
    low_byte = kNoRegister;
  }
  return found;
}

// `and eax, -4` looks like a bound too, of four billion entries.
bool FitsImage(const GameImage& image, const BoundSearch& search, uint32_t key) {
  const uint64_t size = uint64_t{*search.bound} * (search.index_table ? 1 : 4);
  return image.BytesAt(search.index_table.value_or(key), size).size() == size;
}

uint32_t CountEntriesInCode(const GameImage& image, const JumpTable& table, uint32_t key,
                            uint32_t limit) {
  uint32_t count = 0;
  while (count < limit && image.InCode(ReadImageU32(image, table.EntryAddress(key, count)))) {
    ++count;
  }
  return count;
}

uint32_t CountIndexedEntries(const GameImage& image, const JumpTable& table) {
  uint8_t largest = 0;
  for (uint32_t i = 0; i < table.index_length; ++i) {
    largest = std::max(largest, ReadImageU8(image, table.index_table + i));
  }
  return table.index_length ? largest + 1 : 0;
}

bool NegatesIndex(const Analysis& analysis, const Insn& jump) {
  const std::optional<FlowInsn> before = analysis.instructions.EndingAt(jump.address);
  return before && before->insn.mnemonic == "neg" &&
         before->insn.operands[0].reg == jump.operands[0].index;
}

void SizeTable(Analysis& analysis, const Insn& jump, uint32_t key, JumpTable& table) {
  const GameImage& image = analysis.image;
  if (NegatesIndex(analysis, jump)) {
    table.backwards = true;
    table.entry_count = CountEntriesInCode(image, table, key, kMaxBackwardsEntries);
    return;
  }

  BoundSearch search = SearchBound(analysis, jump);
  if (search.bound && !FitsImage(image, search, key)) {
    analysis.conflicts.push_back(ConflictTableEntry);
    search.bound.reset();
  }
  if (!search.bound) {
    analysis.conflicts.push_back(ConflictUnboundedTable);
    search.bound = CountEntriesInCode(image, table, key, kMaxUnboundedEntries);
  }

  table.entry_count = *search.bound;
  if (search.index_table) {
    table.has_index_table = true;
    table.index_table = *search.index_table;
    table.index_length = *search.bound;
    table.entry_count = CountIndexedEntries(image, table);
  }
}

}  // namespace

std::vector<uint32_t> ReadJumpTable(Analysis& analysis, const FlowInsn& jump, uint32_t function) {
  const uint32_t key = jump.target;
  JumpTable table{.function = function, .jump = jump.insn.address};
  SizeTable(analysis, jump.insn, key, table);

  if (analysis.jump_tables.insert_or_assign(key, table).second) {
    analysis.LogAdded(UndoEntry::Added::JumpTable, key);
  }
  analysis.longest_table = std::max(analysis.longest_table, table.ByteCount());

  std::vector<uint32_t> targets = table.Targets(analysis.image, key);
  if (std::erase_if(targets, [&](uint32_t target) { return !analysis.image.InCode(target); })) {
    analysis.conflicts.push_back(ConflictTableEntry);
  }
  return targets;
}

bool IsInsideJumpTable(const Analysis& analysis, uint32_t address) {
  const auto& tables = analysis.jump_tables;
  const uint32_t reach = analysis.longest_table;
  for (auto it = tables.lower_bound(address - std::min(address, reach));
       it != tables.end() && it->first <= uint64_t{address} + reach; ++it) {
    const auto& [key, table] = *it;
    if (address - table.LowestAddress(key) < table.ByteCount()) return true;
  }
  return false;
}

std::set<std::pair<uint32_t, uint32_t>> JumpTableRanges(const Analysis& analysis) {
  std::set<std::pair<uint32_t, uint32_t>> ranges;
  for (const auto& [key, table] : analysis.jump_tables) {
    ranges.emplace(table.LowestAddress(key), table.LowestAddress(key) + table.ByteCount());
    if (table.has_index_table) {
      ranges.emplace(table.index_table, table.index_table + table.index_length);
    }
  }
  return ranges;
}

}  // namespace rc

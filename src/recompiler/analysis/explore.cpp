/*
 * Walks each function's code along its control flow, claims instructions and bytes for it, and
 * queues the functions it calls. Analysis holds the shared state: the owners, the known starts,
 * the queue and the conflicts met. QueueFunction only registers a start, and ExploreQueue does the
 * walking. TryFunctionStart does both for a guess, with an undo log that can take back everything
 * the guess brought in, so the queue should be empty when it is called.
 */
#include "recompiler/analysis/explore.h"

#include <algorithm>

#include "recompiler/analysis/game_code.h"
#include "recompiler/analysis/jump_tables.h"

namespace rc {
namespace {

class Explorer {
 public:
  Explorer(Analysis& analysis, uint32_t start)
      : analysis_(analysis), start_(start), function_(analysis.functions.at(start)) {}

  void ExploreFunction() {
    blocks_.push_back(start_);
    // Continuations learned in earlier rounds are blocks of this function from the outset, as its
    // own jumps may never reach them.
    const auto [first, last] = analysis_.carried.continuations.equal_range(start_);
    for (auto it = first; it != last; ++it) blocks_.push_back(it->second);

    while (!blocks_.empty()) {
      const uint32_t block = blocks_.back();
      blocks_.pop_back();
      if (!analysis_.image.InCode(block)) {
        Note(ConflictOutsideCode);
      } else if (function_.block_starts.insert(block).second) {
        ExploreBlock(block);
      }
    }
  }

 private:
  void Note(AnalysisConflict conflict) { analysis_.conflicts.push_back(conflict); }

  bool IsOtherFunction(uint32_t address) const {
    // A jump back to the function's own start is a loop, not a tail jump.
    return address != start_ && analysis_.function_starts[address];
  }

  void ExploreBlock(uint32_t address) {
    do {
      const uint32_t length = ExploreInstruction(address);
      if (length == 0) return;
      address += length;
      if (function_.block_starts.contains(address)) return;
    } while (!IsOtherFunction(address));
    // Running straight on into another function's start is recorded like a jump to it, so the way
    // out is not lost.
    function_.tail_jumps.insert(address);
  }

  // Returns its length, or 0 when the block ends with it.
  uint32_t ExploreInstruction(uint32_t address) {
    // Failed trials go over the same code again and again, and most of it leads nowhere.
    if (const auto [length, flow] = analysis_.instructions.ShapeAt(address);
        length != 0 && flow == FlowNone) {
      Claim(address, length);
      return length;
    }
    const std::optional<FlowInsn> instruction = analysis_.instructions.Decode(address);
    if (!instruction) {
      Note(ConflictUndecodable);
      return 0;
    }
    Claim(address, instruction->insn.length);
    Follow(*instruction);
    // After a branch the block ends even though execution may go on, because Follow has queued
    // both the target and the next instruction as blocks.
    const bool goes_on =
        instruction->flow != FlowBranch && FallsThrough(analysis_.image, *instruction);
    return goes_on ? instruction->insn.length : 0;
  }

  void Claim(uint32_t address, uint32_t length) {
    // The first function to reach an instruction keeps it; reaching it again, from here or from
    // another function, is no conflict.
    if (analysis_.owners[address]) return;
    analysis_.owners.Set(address, start_);
    analysis_.LogAdded(UndoEntry::Added::Owner, address);

    const uint32_t end = std::min(address + length, analysis_.image.code_end);
    for (uint32_t byte = address; byte < end; ++byte) {
      // Two readings of the same bytes cannot both be right: after a five-byte instruction at
      // 0x1000, one at 0x1003 conflicts on its first byte. Each change is logged as it is made,
      // since this return can leave the claim half done.
      if (analysis_.byte_owners[byte] != kFreeByte) return Note(ConflictOverlap);
      analysis_.byte_owners.Set(byte, address);
      analysis_.LogAdded(UndoEntry::Added::ByteOwner, byte);
    }
  }

  // Takes note of where the instruction leads, other than straight on.
  void Follow(const FlowInsn& instruction) {
    const uint32_t target = instruction.target;
    switch (instruction.flow) {
      case FlowReturn: ++function_.ret_count; break;
      case FlowCall:
        // A target outside the code is passed over without a conflict, though it is still listed
        // below. A jump to such a place does give one, when its block is taken up.
        QueueFunction(analysis_, target, "call");
        function_.call_targets.insert(target);
        break;
      case FlowJump:
        // Depends on the starts known by now: a jump to one not yet known is followed as part of
        // this function.
        if (IsOtherFunction(target)) {
          function_.tail_jumps.insert(target);
        } else {
          blocks_.push_back(target);
        }
        break;
      case FlowJumpSlot:
        if (!analysis_.image.imports.contains(target)) Note(ConflictSlotNotImport);
        break;
      case FlowJumpOther: Note(ConflictIndirectJump); break;
      case FlowJumpTable:
        function_.jump_tables.push_back(target);
        for (const uint32_t entry : ReadJumpTable(analysis_, instruction, start_)) {
          blocks_.push_back(entry);
        }
        break;
      case FlowBranch:
        blocks_.push_back(target);
        blocks_.push_back(instruction.insn.Next());
        break;
      default: break;
    }
  }

  Analysis& analysis_;
  uint32_t start_;
  // Refers into analysis.functions while Follow adds to it, so that container must keep its
  // elements in place.
  FunctionInfo& function_;
  std::vector<uint32_t> blocks_;  // Still to be explored, the last one first.
};

// For bytes that nothing has decoded: do they look like padding, a return or a jump?
bool SeemsToEndAt(const GameImage& image, uint32_t address) {
  struct Ending {
    uint8_t opcode;
    uint32_t length;
  };
  constexpr Ending kEndings[] = {
      {kInt3, 1}, {kNop, 1}, {0xC3, 1},  // ret
      {0xC2, 3},                         // ret imm16
      {0xE9, 5},                         // jmp rel32
      {0xEB, 2},                         // jmp rel8
  };
  // Each opcode is looked for at its own length before the address: for 0x1010, a ret imm16 would
  // have its 0xC2 at 0x100D. It is only a guess, as the byte may belong to another instruction.
  return std::ranges::any_of(kEndings, [&](Ending ending) {
    return ReadImageU8(image, address - ending.length) == ending.opcode;
  });
}

bool SomethingEndsAt(const Analysis& analysis, uint32_t address) {
  if (address == analysis.image.code_start) return true;
  const uint32_t before = analysis.byte_owners[address - 1];
  // After a jump table only a multiple of four will do, such as 0x1234 but not 0x1236.
  if (before == kTableByte) return address % 4 == 0;
  if (before == kFreeByte) return SeemsToEndAt(analysis.image, address);
  const auto [length, flow] = analysis.instructions.ShapeAt(before);
  // The instruction must end exactly here and be of a kind that can end a function.
  return MayEndFunction(flow) && before + length == address;
}

bool CouldStartFunction(const Analysis& analysis, uint32_t address) {
  return analysis.image.InCode(address) && !analysis.function_starts[address] &&
         analysis.byte_owners[address] == kFreeByte &&
         !analysis.carried.continuation_addresses.contains(address) &&
         !IsPadding(ReadImageU8(analysis.image, address)) && SomethingEndsAt(analysis, address);
}

}  // namespace

void QueueFunction(Analysis& analysis, uint32_t start, std::string_view reason) {
  if (!analysis.image.InCode(start) || analysis.function_starts[start]) return;
  analysis.functions[start].reason = reason;
  // Marked before it is explored, so a recursive call or a second caller does not queue it again.
  analysis.function_starts.Set(start, true);
  analysis.LogAdded(UndoEntry::Added::Function, start);
  analysis.queue.push_back(start);
}

void ExploreQueue(Analysis& analysis) {
  // Exploring may append to the queue, so this also covers whatever the queued functions call in
  // turn.
  for (; !analysis.queue.empty(); analysis.queue.pop_front()) {
    Explorer(analysis, analysis.queue.front()).ExploreFunction();
  }
}

bool TryFunctionStart(Analysis& analysis, uint32_t candidate, std::string_view reason) {
  if (!CouldStartFunction(analysis, candidate)) return false;

  const size_t earlier_conflicts = analysis.conflicts.size();
  // Set up before the candidate is queued, so that its own entry is logged too.
  analysis.undo = UndoLog();
  QueueFunction(analysis, candidate, reason);
  ExploreQueue(analysis);

  const bool plausible =
      std::all_of(analysis.conflicts.begin() + earlier_conflicts, analysis.conflicts.end(),
                  [](AnalysisConflict conflict) { return conflict >= ConflictSlotNotImport; });
  if (!plausible) {
    // Takes back the functions the candidate called as well, since they were explored on its word
    // alone. The conflicts are outside the log and are cut back separately.
    analysis.RollBack(*analysis.undo);
    analysis.conflicts.resize(earlier_conflicts);
  }
  analysis.undo.reset();
  return plausible;
}

}  // namespace rc

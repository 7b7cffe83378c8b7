#include "recompiler/emit/instruction_map.h"

#include <algorithm>

#include "recompiler/analysis/game_code.h"

namespace rc {

InstructionMap::InstructionMap(const GameImage& image, const AnalysisResult& analysis,
                               const FunctionInfo& function, uint32_t entry)
    : image_(image), analysis_(analysis), entry_(entry) {
  const auto next_function = analysis.functions.upper_bound(entry);
  next_start_ = next_function == analysis.functions.end() ? image.code_end : next_function->first;

  for (const uint32_t block : function.block_starts) DecodeRun(block);
  // An inner entry may lie behind a start that was found only after this function had run over it.
  DecodeRun(entry);

  std::set<size_t> table_targets;
  for (const FlowInsn& instruction : instructions_) {
    for (const uint32_t target : JumpTableTargets(instruction)) {
      if (const auto position = LabelPositionOf(target)) table_targets.insert(*position);
    }
  }
  for (size_t position = 0; position < Count(); ++position) {
    first_successor_.push_back(successors_.size());
    AddSuccessors(position, table_targets);
  }
  first_successor_.push_back(successors_.size());
}

std::optional<size_t> InstructionMap::PositionOf(uint32_t address) const {
  const auto found = std::ranges::lower_bound(order_, address);
  if (found == order_.end() || *found != address) return std::nullopt;
  return found - order_.begin();
}

std::optional<size_t> InstructionMap::LabelPositionOf(uint32_t address) const {
  return IsOtherFunction(address) ? std::nullopt : PositionOf(address);
}

bool InstructionMap::NextIsAdjacent(size_t position) const {
  return position + 1 < Count() && order_[position + 1] == instructions_[position].insn.Next();
}

bool InstructionMap::RunsOn(size_t position) const {
  return NextIsAdjacent(position) && !IsOtherFunction(order_[position + 1]);
}

bool InstructionMap::IsOtherFunction(uint32_t address) const {
  return (address < entry_ || address >= next_start_) && analysis_.functions.contains(address);
}

void InstructionMap::DecodeRun(uint32_t address) {
  do {
    const auto place = std::ranges::lower_bound(order_, address);
    if (place != order_.end() && *place == address) return;
    const std::optional<FlowInsn> instruction = DecodeAt(image_, address);
    if (!instruction) return;
    // Blocks come in ascending order, so this appends unless instructions overlap.
    instructions_.insert(instructions_.begin() + (place - order_.begin()), *instruction);
    order_.insert(place, address);
    if (!FallsThrough(image_, *instruction)) return;
    address = instruction->insn.Next();
  } while (!IsOtherFunction(address));
}

std::vector<uint32_t> InstructionMap::JumpTableTargets(const FlowInsn& jump) const {
  if (jump.flow != FlowJumpTable) return {};
  const auto table = analysis_.jump_tables.find(jump.target);
  if (table == analysis_.jump_tables.end()) return {};
  return table->second.Targets(image_, jump.target);
}

void InstructionMap::AddSuccessors(size_t position, const std::set<size_t>& table_targets) {
  const FlowInsn& instruction = instructions_[position];
  const auto add = [&](std::optional<size_t> successor) {
    if (successor) successors_.push_back(*successor);
  };
  switch (instruction.flow) {
    case FlowJump: return add(LabelPositionOf(instruction.target));
    case FlowBranch:
      add(PositionOf(instruction.target));
      return add(PositionOf(instruction.insn.Next()));
    case FlowJumpTable:
    case FlowJumpOther: {
      // Hand-written code indexes one table past its end into the next, so any of them will do.
      std::set<size_t> targets = table_targets;
      for (const uint32_t target : JumpTableTargets(instruction)) {
        if (const auto own = PositionOf(target)) targets.insert(*own);
      }
      successors_.insert(successors_.end(), targets.begin(), targets.end());
      return;
    }
    default:
      if (!FallsThrough(image_, instruction)) return;
      add(RunsOn(position) ? position + 1 : LabelPositionOf(instruction.insn.Next()));
  }
}

}  // namespace rc

#include "recompiler/emit/fused_compare.h"

#include <algorithm>

#include "recompiler/emit/format.h"

namespace rc {
namespace {

// Compilers schedule a few moves between a compare and its jump.
constexpr size_t kMaxMovesBetween = 3;

// The jump reads the compare's operands late, so nothing in between may change them.
bool LeavesOperandsAlone(const Insn& move, const Insn& compare) {
  if (!IsOneOf(move.mnemonic, {"mov", "lea"})) return false;
  const Operand& destination = move.operands[0];
  const Register changed = WholeRegister(destination.reg);
  if (destination.IsRegister() && !changed) return false;
  return std::ranges::none_of(compare.Operands(), [&](const Operand& read) {
    if (destination.IsMemory()) return read.IsMemory();
    return WholeRegister(read.reg) == changed || read.base == changed || read.index == changed;
  });
}

}  // namespace

bool CanFuseCompare(const InstructionMap& instructions, const FlagLiveness& liveness,
                    const std::vector<bool>& labels, size_t position) {
  const Insn& compare = instructions[position].insn;
  if (!IsOneOf(compare.mnemonic, {"cmp", "test"})) return false;

  for (size_t i = position + 1; i <= position + 1 + kMaxMovesBetween; ++i) {
    if (!instructions.NextIsAdjacent(i - 1) || labels[i]) return false;
    const Insn& insn = instructions[i].insn;
    if (instructions[i].flow == FlowBranch) {
      const Condition* condition = FindCondition(insn.mnemonic);
      return condition && !condition->after_cmp.empty() && !liveness.flags_out[i];
    }
    if (!LeavesOperandsAlone(insn, compare)) return false;
  }
  return false;
}

std::string FusedConditionText(const FusedCompare& compare, const Condition& condition) {
  if (!compare.is_test) {
    return Format(Sized(condition.after_cmp, compare.size), compare.left, compare.right);
  }
  const std::string common_bits = Format("(%s & %s)", compare.left, compare.right);
  return Format(Sized(condition.after_test, compare.size), common_bits, common_bits);
}

}  // namespace rc

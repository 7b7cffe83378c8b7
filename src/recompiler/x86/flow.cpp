/*
 * Tells from the mnemonic and the first operand where control goes after an instruction, with
 * `target` set to the address, slot or table involved and to 0 for the other kinds.
 */
#include "recompiler/x86/flow.h"

namespace rc {

FlowKind ClassifyFlow(const Insn& insn, uint32_t& target) {
  const Mnemonic mnemonic = insn.mnemonic;
  const Operand& operand = insn.operands[0];
  const auto to = [&](uint32_t address, FlowKind flow) {
    target = address;
    return flow;
  };
  target = 0;

  if (mnemonic == "call") {
    if (operand.IsImmediate()) return to(operand.Value(), FlowCall);
    if (operand.IsFixedAddress()) return to(operand.displacement, FlowCallSlot);
    return FlowCallOther;
  }
  if (mnemonic == "jmp") {
    if (operand.IsImmediate()) return to(operand.Value(), FlowJump);
    if (operand.IsFixedAddress()) return to(operand.displacement, FlowJumpSlot);
    if (operand.index && operand.scale == 4) return to(operand.displacement, FlowJumpTable);
    return FlowJumpOther;
  }
  // This test has to stay below the one for jmp, which also begins with j and would be taken for a
  // branch.
  if (mnemonic.Text().starts_with('j') || IsOneOf(mnemonic, {"loop", "loope", "loopne"})) {
    return to(operand.Value(), FlowBranch);
  }
  if (IsOneOf(mnemonic, {"ret", "retf"})) return FlowReturn;
  if (IsOneOf(mnemonic, {"int3", "hlt", "ud2"})) return FlowStop;
  return FlowNone;
}

}  // namespace rc

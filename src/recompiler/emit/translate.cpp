#include "recompiler/emit/translate.h"

namespace rc {

void TranslateInstruction(FunctionEmitter& emitter) {
  const FlowInsn& instruction = emitter.instructions[emitter.position];
  const Insn& insn = instruction.insn;
  const bool translated =
      IsOneOf(insn.mnemonic, {"nop", "wait"}) || TranslateControlFlow(emitter, instruction) ||
      TranslateDataMovement(emitter, insn) || TranslateArithmetic(emitter, insn) ||
      TranslateMultiplyOrDivide(emitter, insn) || TranslateShift(emitter, insn) ||
      TranslateStringOp(emitter, insn) || TranslateX87(emitter, insn);
  if (!translated) throw Unsupported{"instruction"};
}

}  // namespace rc

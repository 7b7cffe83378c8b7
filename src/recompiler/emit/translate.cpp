#include "recompiler/emit/translate.h"

namespace rc {
namespace {

// Where no operand shows a prefix, the translations do not follow it: a string instruction or xlatb
// that reads through fs or gs, and the 16-bit forms of the transfers and of leave, which cut the
// instruction pointer to 16 bits or pop a word into bp. cs, ds, es and ss all start at 0, so
// reading through any of them is reading through ds.
void RefuseUnseenPrefixes(const FlowInsn& instruction) {
  const Insn& insn = instruction.insn;
  if (insn.segment == kFs || insn.segment == kGs) {
    throw Unsupported{Format("segment %s", RegisterName(insn.segment))};
  }
  const bool transfers = instruction.flow != FlowNone && instruction.flow != FlowStop;
  if (insn.word_sized && (transfers || insn.mnemonic == "leave")) {
    throw Unsupported{"operand-size prefix"};
  }
}

}  // namespace

void TranslateInstruction(FunctionEmitter& emitter) {
  const FlowInsn& instruction = emitter.instructions[emitter.position];
  const Insn& insn = instruction.insn;
  RefuseUnseenPrefixes(instruction);
  const bool translated =
      IsOneOf(insn.mnemonic, {"nop", "wait"}) || TranslateControlFlow(emitter, instruction) ||
      TranslateDataMovement(emitter, insn) || TranslateArithmetic(emitter, insn) ||
      TranslateMultiplyOrDivide(emitter, insn) || TranslateShift(emitter, insn) ||
      TranslateStringOp(emitter, insn) || TranslateX87(emitter, insn);
  if (!translated) throw Unsupported{"instruction"};
}

}  // namespace rc

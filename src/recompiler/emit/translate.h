// Turns one guest instruction into C statements over the generated function's locals. Where control
// leaves the function's code the translators write the marks "SAVE;" and "LOAD;", and leave it to
// ResolveSaveLoad to decide which registers those stand for.
#pragma once

#include <string>

#include "recompiler/emit/emitter.h"
#include "recompiler/emit/operands.h"

namespace rc {

// Adds the statements of the instruction at `emitter.position`, or throws Unsupported.
void TranslateInstruction(FunctionEmitter& emitter);

// One for each family of instructions, in a file of its own; false for what is not of that family.
bool TranslateDataMovement(FunctionEmitter& emitter, const Insn& insn);
bool TranslateArithmetic(FunctionEmitter& emitter, const Insn& insn);
bool TranslateMultiplyOrDivide(FunctionEmitter& emitter, const Insn& insn);
bool TranslateShift(FunctionEmitter& emitter, const Insn& insn);
bool TranslateControlFlow(FunctionEmitter& emitter, const FlowInsn& instruction);
bool TranslateStringOp(FunctionEmitter& emitter, const Insn& insn);
bool TranslateX87(FunctionEmitter& emitter, const Insn& insn);

// Whether the instruction can be part of a run of the x87 stack cache.
bool ContinuesX87Run(Mnemonic mnemonic);

// The statements that go on at `target`: a goto, or a way out of this function's code.
std::string JumpText(FunctionEmitter& emitter, uint32_t target);

}  // namespace rc

// Decodes the integer and x87 instructions of a 1998 Windows program. Whatever came later, or never
// occurs in compiled code, is refused: to the analysis, that is how data differs from code.
#pragma once

#include "host/bytes.h"
#include "recompiler/x86/insn.h"

namespace rc {

constexpr size_t kLongestInstruction = 16;

// `bytes` begins with the instruction that lies at `address`. After a refusal `insn` means nothing.
bool DecodeInsn(ByteView bytes, uint32_t address, Insn& insn);

}  // namespace rc

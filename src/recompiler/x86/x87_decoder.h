// The opcodes D8 to DF, the floating-point instructions, are a small instruction set of their own,
// told apart by their ModRM byte.
#pragma once

#include "recompiler/x86/modrm.h"

namespace rc {

constexpr bool IsX87Opcode(int opcode) { return opcode >= 0xD8 && opcode <= 0xDF; }

// Reads what follows the opcode, and fills in the mnemonic and the operands.
bool DecodeX87(int opcode, ByteCursor& cursor, Register segment, Insn& insn);

}  // namespace rc

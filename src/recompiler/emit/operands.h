// How an operand reads and is written in C. Each guest register is one 32-bit local, so its smaller
// parts are masks and shifts of that local; game memory is at the game's own addresses.
#pragma once

#include <string>
#include <string_view>

#include "recompiler/x86/insn.h"

namespace rc {

// Thrown for what has no translation. The function writer puts a stop in the instruction's place.
struct Unsupported {
  std::string text;
};

// The read texts are expressions whose value is zero-extended; the write texts are statements.
std::string RegisterReadText(Register reg);
std::string RegisterWriteText(Register reg, std::string_view value);
std::string AddressText(const Operand& operand);
std::string OperandReadText(const Operand& operand);
std::string OperandWriteText(const Operand& operand, std::string_view value);

}  // namespace rc

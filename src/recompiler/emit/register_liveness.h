// Inside a generated function the guest registers are C locals; between functions they travel in
// the register file. Storing and loading all eight around every call would cost more than the
// game's own work, so each "SAVE;" becomes the stores of just the registers that may have changed,
// and each "LOAD;" the loads of just those that something will read.
#pragma once

#include <string>

#include "recompiler/emit/instruction_map.h"
#include "recompiler/emit/statements.h"

namespace rc {

// Rewrites the marks in `statements`, and returns the loads that the entry needs.
std::string ResolveSaveLoad(const InstructionMap& instructions, size_t entry_position,
                            Statements& statements);

}  // namespace rc

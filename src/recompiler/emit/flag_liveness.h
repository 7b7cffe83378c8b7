// Guest flags are C locals, and most instructions would set all six. This pass finds the flags that
// something later reads, so the translator assigns only those.
#pragma once

#include <vector>

#include "recompiler/emit/flags.h"
#include "recompiler/emit/instruction_map.h"

namespace rc {

// By position: the flags that are live before and after each instruction.
struct FlagLiveness {
  std::vector<FlagMask> flags_in;
  std::vector<FlagMask> flags_out;
};

FlagLiveness ComputeFlagLiveness(const InstructionMap& instructions);

}  // namespace rc

// Most compares exist only for the jump behind them. Where nothing else reads their flags, the pair
// becomes one C condition, `if (eax < 5u) goto ...`, and no flag is computed at all.
#pragma once

#include <string>
#include <vector>

#include "recompiler/emit/flag_liveness.h"

namespace rc {

// A cmp or test that has been translated and waits for its jump.
struct FusedCompare {
  bool is_test = false;
  int size = 4;
  std::string left;
  std::string right;
};

// Whether the instruction at `position` is a compare that can be left to its jump.
bool CanFuseCompare(const InstructionMap& instructions, const FlagLiveness& liveness,
                    const std::vector<bool>& labels, size_t position);

std::string FusedConditionText(const FusedCompare& compare, const Condition& condition);

}  // namespace rc

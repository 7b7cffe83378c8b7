// A switch compiles to a jump through a table of addresses, and nothing in the file says how long
// that table is. The instructions before the jump do: they check the index against its bound.
#pragma once

#include "recompiler/analysis/state.h"

namespace rc {

// Sizes and records the table that `jump`, in `function`, goes through. Returns those of its
// entries that lie in the code.
std::vector<uint32_t> ReadJumpTable(Analysis& analysis, const FlowInsn& jump, uint32_t function);

bool IsInsideJumpTable(const Analysis& analysis, uint32_t address);

// The start and end of every jump table and index table found so far.
std::set<std::pair<uint32_t, uint32_t>> JumpTableRanges(const Analysis& analysis);

}  // namespace rc

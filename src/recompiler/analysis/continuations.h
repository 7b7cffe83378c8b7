// After a C++ catch block, execution goes on somewhere in the function that had the try block, and
// often nothing else leads there. In Microsoft's scheme the function pushes the address of a stub,
// the stub names a record, the record lists the catch blocks, and each of those returns the address
// of its continuation in eax. This pass follows that chain.
#pragma once

#include "recompiler/analysis/state.h"

namespace rc {

// Adds to `findings` the continuations that their functions do not own yet. True when any was new.
bool FindCatchContinuations(const Analysis& analysis, Findings& findings);

}  // namespace rc

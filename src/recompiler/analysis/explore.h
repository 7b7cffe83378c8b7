// Exploration follows a function's control flow from its start, claims the bytes that it passes and
// queues the functions that it calls. It never fails: what makes no sense is noted as a conflict.
// That is also how a guess at a function's start is judged.
#pragma once

#include <string_view>

#include "recompiler/analysis/state.h"

namespace rc {

constexpr uint8_t kInt3 = 0xCC;
constexpr uint8_t kNop = 0x90;
// What compilers put between functions.
constexpr bool IsPadding(uint8_t byte) { return byte == kInt3 || byte == kNop; }

// Does nothing for a start that is known already, or outside the code.
void QueueFunction(Analysis& analysis, uint32_t start, std::string_view reason);

// Explores every queued function and all that those call.
void ExploreQueue(Analysis& analysis);

// Makes `candidate` a function if it stands where one could begin, and it and all that it calls
// turn out to be plausible code. Otherwise takes back all that the attempt added.
bool TryFunctionStart(Analysis& analysis, uint32_t candidate, std::string_view reason);

}  // namespace rc

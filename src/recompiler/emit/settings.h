// The places at which the runtime program takes a hand in the game. The emitter must leave it the
// chance to, and the original bytes there must stay.
#pragma once

#include <cstdint>
#include <set>

namespace rc {

struct RecompileSettings {
  std::set<uint32_t> hooked_functions;
  std::set<uint32_t> patched_calls;
};

}  // namespace rc

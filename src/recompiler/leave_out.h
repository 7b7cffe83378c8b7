// Once a game is recompiled, the runtime has no use for its original instructions, and an install
// should not carry them. They are overwritten with hlt, except where the game reads its code as
// data or the runtime itself looks at it.
#pragma once

#include "host/bytes.h"
#include "recompiler/emit/code_map.h"
#include "recompiler/emit/settings.h"

namespace rc {

// A kept byte counts once, under the first reason found for it.
struct LeftOutStats {
  uint32_t instruction_bytes = 0;
  uint32_t blanked = 0;
  uint32_t kept_hooked = 0;
  uint32_t kept_patched = 0;
  uint32_t kept_special = 0;  // Of functions too short to patch.
  uint32_t kept_data = 0;
};

void LeaveOutOriginalCode(const CodeMap& code_map, const RecompileSettings& settings,
                          uint32_t section_address, Bytes& section, LeftOutStats& stats);

}  // namespace rc

// Reading the game's code one instruction at a time, the same way for the analysis and the emitter.
#pragma once

#include <optional>
#include <string_view>

#include "recompiler/image/game_image.h"
#include "recompiler/x86/flow.h"

namespace rc {

// Nothing outside the code section, and for bytes that are no instruction.
std::optional<FlowInsn> DecodeAt(const GameImage& image, uint32_t address);

bool IsNoReturnImport(std::string_view import_text);

// False after a return, a trap, a jump, and a call of an import that never comes back.
bool FallsThrough(const GameImage& image, const FlowInsn& instruction);

}  // namespace rc

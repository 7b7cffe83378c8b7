// Writes rc_game.c: a C function for every function of the game and for every place inside one that
// can be entered directly, then the tables through which the runtime finds them. The file is
// written function by function, and the code map is filled on the way.
#pragma once

#include <functional>
#include <ostream>

#include "recompiler/analysis/result.h"
#include "recompiler/emit/code_map.h"
#include "recompiler/emit/settings.h"

namespace rc {

using EmitProgress = std::function<void(int32_t done, int32_t total)>;

// False when the stream has failed.
bool WriteGameC(const GameImage& image, const AnalysisResult& analysis,
                const RecompileSettings& settings, std::ostream& out, CodeMap& code_map,
                const EmitProgress& progress = {});

}  // namespace rc

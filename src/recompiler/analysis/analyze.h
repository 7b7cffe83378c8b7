// Finds a game's functions. Calls from the entry point reach only some of them; the others are
// guessed from pointers in the data, immediates in the code and gaps between what is known, and
// each guess is kept only if it explores cleanly. A round may learn something that would have
// changed its own decisions, such as which code bytes are jump tables. Then it starts over, knowing
// that.
#pragma once

#include <functional>
#include <string_view>

#include "recompiler/analysis/result.h"

namespace rc {

// Told of each pass and each new round.
using PassCallback = std::function<void(std::string_view)>;

void AnalyzeGame(const GameImage& image, AnalysisResult& result, const PassCallback& pass = {});

}  // namespace rc

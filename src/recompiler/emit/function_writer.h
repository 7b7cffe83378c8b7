// Writes the whole C function for one entry: places the labels, has every instruction translated,
// and wraps the statements in the declarations that they turn out to need. What cannot be
// translated becomes a stop, which the runtime reports only if the game ever gets there.
#pragma once

#include <string>

#include "recompiler/emit/emitter.h"

namespace rc {

std::string WriteFunction(FunctionEmitter& emitter);

}  // namespace rc

// The game is not here to be measured, so this makes an executable like it: as much code, in as
// many functions, with jump tables, vtables and exception records, and with the header values that
// the setup accepts. It can be recompiled but not played.
#pragma once

#include <cstddef>

#include "host/bytes.h"

// With this many functions there are about 4 MB of code, as in the game.
constexpr size_t kGameFunctionCount = 17600;

// The same count always gives the same bytes.
Bytes GenerateGame(size_t function_count);

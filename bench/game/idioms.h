// The straight-line code of the generated game: short runs of instructions such as a compiler of
// the game's time wrote, with random registers, addresses and constants.
#pragma once

#include <cstdint>

#include "game/dice.h"
#include "game/section.h"

enum class Idiom { Integer, FloatingPoint, Argument, Comparison };

struct Globals {
  uint32_t address = 0;
  uint32_t size = 0;
};

// What a function's memory operands can refer to.
struct Variables {
  bool frame_pointer = false;
  Globals globals;
};

// Writes at most 40 bytes, and leaves the x87 stack as it was.
void WriteIdiom(Idiom kind, const Variables& variables, Dice& dice, Section& code);

// The functions of the generated game: prologs, branches, loops, calls, switches and try blocks in
// the shapes that the recompiler's analysis has to recognise. They are never run.
#pragma once

#include <cstdint>
#include <vector>

#include "game/dice.h"
#include "game/idioms.h"
#include "game/section.h"

// What the functions of one program share.
struct Program {
  Dice dice;
  Section code;
  Section constants;
  Globals globals;
  std::vector<uint32_t> import_slots;
  std::vector<Label> functions;
  // Where every exception handler stub jumps.
  Label frame_handler;
};

// Appends functions[index] to the code, and its exception records to the constants.
void WriteFunction(Program& program, size_t index);

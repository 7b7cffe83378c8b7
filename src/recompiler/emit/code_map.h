// What the emitter has made of each byte of the code section, and which of those bytes the game
// also reads as data. From this it is decided which of the original bytes the runtime still needs.
#pragma once

#include <cstdint>
#include <vector>

namespace rc {

enum class Coverage : uint8_t {
  None,
  InstructionStart,
  InstructionRest,
  // The same in a function that is too short for the runtime to patch a jump into.
  ShortFunctionStart,
  ShortFunctionRest,
};

struct DataRange {
  uint32_t address;
  uint32_t length;
};

struct CodeMap {
  uint32_t functions_recompiled = 0;
  uint32_t functions_total = 0;
  // The functions that hold a stop, and the targets of direct calls that no generated function
  // serves: what the game stops at if it gets there.
  uint32_t not_recompiled = 0;
  uint32_t code_start = 0;
  std::vector<Coverage> coverage;  // A cell for each byte from code_start.
  std::vector<DataRange> data_ranges;
  std::vector<uint32_t> code_immediates;
};

}  // namespace rc

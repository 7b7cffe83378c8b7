#include "game/generated_game.h"

#include <stdexcept>
#include <string>

#include "game/functions.h"
#include "recompiler/image/known_games.h"
#include "support/executable.h"

namespace {

constexpr uint32_t kSeed = 1998;
constexpr uint32_t kCodeRva = 0x1000;
constexpr uint32_t kConstantsRva = 0x480000;
constexpr uint32_t kGlobalsRva = 0x500000;
constexpr uint32_t kGlobalsSize = 0x50000;
constexpr uint32_t kImportCount = 200;

// A class's methods lie close together, and some of them are reached in no other way.
void WriteVtable(Program& program, size_t first_method) {
  for (uint32_t n = program.dice.Between(3, 16); n > 0; --n) {
    const size_t method = first_method + program.dice.Below(24);
    program.constants.Address(program.functions[method % program.functions.size()]);
  }
}

// The last three letters of a text and its zero often read as an address in the code: a false
// pointer, of which the analysis has to refuse thousands.
void WriteName(Program& program) {
  for (uint32_t n = program.dice.Between(3, 20); n > 0; --n) {
    program.constants.Byte(program.dice.Between('A', 'z'));
  }
  program.constants.Byte(0).Align(4, 0);
}

void WriteProgram(Program& program) {
  for (size_t index = 0; index < program.functions.size(); ++index) {
    WriteFunction(program, index);
    if (program.dice.Chance(5)) WriteVtable(program, index);
    if (program.dice.Chance(50)) WriteName(program);
  }
  program.code.Place(program.frame_handler);
  program.code.Hex("FF 25").Dword(program.import_slots.front());  // jmp [slot]
}

}  // namespace

Bytes GenerateGame(size_t function_count) {
  Executable executable{.entry_rva = kCodeRva, .imports = {{"KERNEL32.dll"}}};
  Program program{.dice = Dice(kSeed),
                  .code = Section(rc::kGameImageBase + kCodeRva),
                  .constants = Section(rc::kGameImageBase + kConstantsRva),
                  .globals = {rc::kGameImageBase + kGlobalsRva, kGlobalsSize},
                  .functions = std::vector<Label>(function_count)};
  for (uint32_t i = 0; i < kImportCount; ++i) {
    executable.imports[0].functions.push_back("Function" + std::to_string(i));
    program.import_slots.push_back(rc::kGameImageBase + executable.imports_rva + 4 * i);
  }

  WriteProgram(program);
  if (program.code.Here() > rc::kGameImageBase + kConstantsRva ||
      program.constants.Here() > program.globals.address) {
    throw std::length_error("too many functions for the game's image");
  }
  executable.sections = {{".text", kCodeRva, program.code.Finish()},
                         {".rdata", kConstantsRva, program.constants.Finish()},
                         {".data", kGlobalsRva, {}, kGlobalsSize}};
  return BuildExecutable(executable);
}

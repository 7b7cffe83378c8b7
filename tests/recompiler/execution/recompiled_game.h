// A game that has gone the setup's road: through the real driver and our real compiler.
#pragma once

#include <string>

#include "host/bytes.h"
#include "runtime/elf_library.h"
#include "runtime/stored_game.h"
#include "support/scratch.h"

struct RecompiledGame {
  // Throws when the recompile fails, and when the compiler has anything to say.
  explicit RecompiledGame(const Bytes& executable, const Bytes* mission_pack = nullptr);

  ElfLibrary Library() const;
  // The C of the function at `address`.
  std::string FunctionText(uint32_t address) const;

  // Holds the libraries.
  ScratchFolder folder;
  // The game with its code, and what the runtime program carries: both games without it.
  StoredGame original;
  Bytes appended_data;
  // The last rc_game.c.
  std::string c_text;
};

// Reads back the game data that the setup appends to the runtime program. It shares no code with
// the writer, so that the two check each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/bytes.h"

struct StoredGame {
  struct Section {
    uint32_t rva;
    Bytes bytes;
  };
  struct Import {
    uint32_t slot_rva;
    uint16_t ordinal;
    std::string dll;
    std::string name;
  };

  uint32_t timestamp = 0;
  uint32_t image_size = 0;
  std::vector<Section> sections;
  std::vector<Import> imports;
};

// Both throw std::runtime_error when the game is missing or damaged.
StoredGame ReadGameBlock(ByteView block);
StoredGame ReadAppendedGame(ByteView program, bool eagle_watch);

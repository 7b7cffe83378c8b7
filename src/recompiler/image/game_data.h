// The runtime program never sees the game's executable. It gets what it needs of it, the sections
// and the list of imports, appended to its own file. This is that record: checked against the known
// builds, read from the executable, and laid out as the runtime expects it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/bytes.h"

namespace rc {

struct GameDataSection {
  uint32_t rva = 0;
  Bytes bytes;       // Without trailing zeros.
  std::string name;  // Not serialised.
};

struct GameDataImport {
  uint32_t iat_rva = 0;
  uint16_t ordinal = 0;  // 0 for an import by name.
  std::string dll;
  std::string name;  // Empty for an import by ordinal.
};

struct GameData {
  uint32_t timestamp = 0;
  uint32_t image_size = 0;
  std::vector<GameDataSection> sections;  // All but the resources.
  std::vector<GameDataImport> imports;
};

// Accepts only Rainbow Six v1.04, or with `eagle_watch` only a known build of the mission pack.
bool LoadGameExecutable(ByteView file, GameData& game, std::string& reason, bool eagle_watch);

// One game's "HVGAME01" block.
Bytes SerializeGameData(const GameData& game);

// All that follows the runtime program in its file. Each block is followed by its length and a
// mark, so that the runtime finds them from the end. `eagle_watch` may be null.
Bytes GameDataOverlay(const GameData& rainbow_six, const GameData* eagle_watch);

}  // namespace rc

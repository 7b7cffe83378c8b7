#include "runtime/game_memory.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

// The linker options in CMakeLists.txt put this section between the program's headers and its code.
asm(R"(
    .section .game, "b"
    .space 0x56f000
    _game_memory_end:
    .text
)");
extern "C" uint8_t game_memory_end[];

void PlaceGame(const StoredGame& game) {
  uint8_t* const image = &At<uint8_t>(kGameBase);
  // Executable, because tests also run the original code where it lies.
  DWORD old_protection = 0;
  if (game.image_size > AddressOf(game_memory_end) - kGameBase ||
      !VirtualProtect(image, game.image_size, PAGE_EXECUTE_READWRITE, &old_protection)) {
    throw std::runtime_error("there is no room for the game");
  }
  std::fill_n(image, game.image_size, 0);
  for (const StoredGame::Section& section : game.sections) {
    std::ranges::copy(section.bytes, image + section.rva);
  }
}

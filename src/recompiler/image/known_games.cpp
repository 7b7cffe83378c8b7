/*
 * Keeps one row of addresses for each known build and finds a row by the executable's timestamp
 * alone. The addresses hold for that build only, so a row must not be used with another
 * executable. The pointer handed out leads into a constant table and stays valid for the whole
 * run.
 */
#include "recompiler/image/known_games.h"

namespace rc {
namespace {

// Addresses include the image base: 0x4719C0 lies 0x719C0 into the image. A row with too few
// addresses still compiles, and the rest become 0.
constexpr KnownGame kKnownGames[] = {
    // Rainbow Six v1.04
    {.timestamp = 0x364C7661,
     .image_size = 0x553000,
     .eagle_watch = false,
     .hooked_functions = {0x4719C0, 0x473FA0, 0x471870, 0x472B10, 0x491BD0, 0x46A070, 0x55A240,
                          0x7ACE90, 0x55A560, 0x55A590, 0x551050, 0x404D50},
     .patched_calls = {0x413D3B, 0x58B6ED, 0x42496E, 0x424A43, 0x55DE32}},
    // Eagle Watch, English and French
    {.timestamp = 0x366EBA6C,
     .image_size = 0x556000,
     .eagle_watch = true,
     .hooked_functions = {0x4721A0, 0x474780, 0x472050, 0x4732F0, 0x4924A0, 0x46A7E0, 0x55AF80,
                          0x7AF7F0, 0x55B2A0, 0x55B2D0, 0x551CE0, 0x404D50},
     .patched_calls = {0x413CFB, 0x58C61D, 0x424CFE, 0x424DD3, 0x55EB72}},
    // Eagle Watch, German
    {.timestamp = 0x3676D5B7,
     .image_size = 0x556000,
     .eagle_watch = true,
     .german = true,
     .hooked_functions = {0x472240, 0x474820, 0x4720F0, 0x473390, 0x4924C0, 0x46A760, 0x55AF20,
                          0x7AF760, 0x55B240, 0x55B270, 0x551C80, 0x404D50},
     .patched_calls = {0x413CDB, 0x58C5ED, 0x424C7E, 0x424D53, 0x55EB22}},
};

}  // namespace

const KnownGame* FindKnownGame(uint32_t timestamp) {
  for (const KnownGame& game : kKnownGames) {
    if (game.timestamp == timestamp) return &game;
  }
  return nullptr;
}

}  // namespace rc

// Recompiled code uses the game's addresses as they are, so the game's image must lie at 0x400000
// of this very process. That range cannot be allocated once a program runs; a program that links
// this file owns it from the start, as an empty section of its own.
#pragma once

#include <cstdint>

#include "runtime/stored_game.h"

inline constexpr uint32_t kGameBase = 0x400000;

template <typename T>
T& At(uint32_t address) {
  return *reinterpret_cast<T*>(address);
}

inline uint32_t AddressOf(const void* object) { return reinterpret_cast<uintptr_t>(object); }

// Replaces whatever game was there. Throws std::runtime_error when the game does not fit.
void PlaceGame(const StoredGame& game);

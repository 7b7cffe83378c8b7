// The three builds of the game that Halvorn can run, and the places in each that the runtime
// program takes a hand in.
#pragma once

#include <array>
#include <cstdint>

namespace rc {

constexpr uint32_t kGameImageBase = 0x400000;

struct KnownGame {
  uint32_t timestamp;
  uint32_t image_size;
  bool eagle_watch;
  // The German game is a program of its own; English and French share one.
  bool german = false;
  // Functions that the runtime replaces or wraps: they are never called directly.
  std::array<uint32_t, 12> hooked_functions;
  // Relative calls that the runtime redirects: their displacement is read when they run.
  std::array<uint32_t, 5> patched_calls;
};

// The build with this PE timestamp, or null.
const KnownGame* FindKnownGame(uint32_t timestamp);

}  // namespace rc

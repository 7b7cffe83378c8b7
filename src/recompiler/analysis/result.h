// What the analysis found out about a game: where its functions and their blocks begin, and how
// long its jump tables are. The emitter needs nothing else to read the code again.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "recompiler/image/game_image.h"

namespace rc {

struct FunctionInfo {
  std::set<uint32_t> block_starts;
  std::set<uint32_t> call_targets;
  std::set<uint32_t> tail_jumps;      // Other functions that it jumps or falls into.
  std::vector<uint32_t> jump_tables;  // Once for each time that a jump through one was explored.
  std::string_view reason;            // "entry", "call", "data", "imm" or "gap".
  int32_t ret_count = 0;
};

// Known by its key: the displacement in the jump that goes through it.
struct JumpTable {
  uint32_t entry_count = 0;
  // A sparse switch first looks its value up in a table of bytes, to find the entry.
  bool has_index_table = false;
  uint32_t index_table = 0;
  uint32_t index_length = 0;
  uint32_t function = 0;
  uint32_t jump = 0;
  bool backwards = false;  // The entries run downwards from the key, as in the C library's memmove.

  uint32_t EntryAddress(uint32_t key, uint32_t i) const {
    return backwards ? key - 4 * i : key + 4 * i;
  }
  uint32_t LowestAddress(uint32_t key) const {
    return backwards && entry_count ? EntryAddress(key, entry_count - 1) : key;
  }
  uint32_t ByteCount() const { return 4 * entry_count; }

  // In table order, duplicates included.
  std::vector<uint32_t> Targets(const GameImage& image, uint32_t key) const {
    std::vector<uint32_t> targets(entry_count);
    for (uint32_t i = 0; i < entry_count; ++i) {
      targets[i] = ReadImageU32(image, EntryAddress(key, i));
    }
    return targets;
  }
};

struct AnalysisResult {
  std::map<uint32_t, FunctionInfo> functions;
  std::map<uint32_t, JumpTable> jump_tables;
  uint32_t rounds = 0;
  uint32_t decoded_instructions = 0;
  // Places inside a function that the game may enter directly, each with that function's start.
  std::map<uint32_t, uint32_t> inner_entries;
};

}  // namespace rc

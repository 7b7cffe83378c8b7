// The recompiler works on an executable as the Windows loader would place it in memory, addressed
// by the game's own addresses. Any PE file with a ".text" section will do here: whether it is the
// game has been settled by LoadGameExecutable.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/bytes.h"
#include "recompiler/image/pe.h"

namespace rc {

struct ImageSection {
  std::string name;
  uint32_t va = 0;
  uint32_t virtual_size = 0;
  uint32_t raw_size = 0;

  bool IsCode() const { return name == ".text"; }
};

struct GameImage {
  Bytes image;  // Indexed by address - image_base.
  uint32_t image_base = 0;
  uint32_t entry = 0;
  uint32_t timestamp = 0;
  uint32_t image_size = 0;  // As the header gives it.
  uint32_t code_start = 0;
  uint32_t code_end = 0;
  std::vector<ImageSection> sections;
  // By the address of the slot: "KERNEL32.dll!ExitProcess", or "WSOCK32.dll!#7" for an ordinal.
  std::map<uint32_t, std::string> imports;

  bool InCode(uint32_t address) const { return address >= code_start && address < code_end; }

  // As many of the `count` bytes at `address` as lie inside the image.
  ByteView BytesAt(uint32_t address, uint64_t count) const {
    return address < image_base ? ByteView() : Slice(image, address - image_base, count);
  }
};

bool LoadGameImage(ByteView file, GameImage& image, std::string& reason);

// Both give 0 outside the image.
inline uint32_t ReadImageU32(const GameImage& image, uint32_t address) {
  return ReadLe32(image.BytesAt(address, 4), 0);
}
inline uint8_t ReadImageU8(const GameImage& image, uint32_t address) {
  const ByteView byte = image.BytesAt(address, 1);
  return byte.empty() ? 0 : byte[0];
}

}  // namespace rc

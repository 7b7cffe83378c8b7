// Builds a Windows executable's bytes from its sections, for tests of what reads executables.
#pragma once

#include <string>
#include <vector>

#include "host/bytes.h"

struct ExecutableSection {
  std::string name;
  uint32_t rva = 0;
  Bytes bytes;
  uint32_t virtual_size = bytes.size();
};

struct ImportedDll {
  std::string name;
  std::vector<std::string> functions;  // "#7" is ordinal 7.
};

// The header values are those of Rainbow Six unless changed.
struct Executable {
  uint32_t timestamp = 0x364C7661;
  uint32_t image_size = 0x553000;
  uint32_t image_base = 0x400000;
  uint32_t entry_rva = 0x1000;
  std::vector<ExecutableSection> sections;
  // These go into a last section, ".idata". It begins with the slots, each DLL's ended by a zero.
  uint32_t imports_rva = 0x550000;
  std::vector<ImportedDll> imports;
};

// Where BuildExecutable puts the headers, for tests that damage them.
constexpr size_t kPeHeaderOffset = 0x80;
constexpr size_t kSectionTableOffset = kPeHeaderOffset + 248;

Bytes BuildExecutable(Executable executable);

// Writes a little-endian number, growing `bytes` where it has to.
void PutU32(Bytes& bytes, size_t offset, uint32_t value);

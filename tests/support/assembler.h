// Turns a few lines of NASM source into a game executable, so that a test's program reads as code.
// Native tests only. The source begins in ".text", at the entry point, and may go on in ".data".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/executable.h"

constexpr uint32_t kAssembledCode = 0x401000;
constexpr uint32_t kAssembledData = 0x410000;

struct AssembledProgram {
  Bytes file;
  std::map<std::string, uint32_t> labels;

  uint32_t operator[](const std::string& label) const { return labels.at(label); }
};

// In the source, `import(n)` is the slot of the n-th of the `imports` from KERNEL32.dll.
AssembledProgram Assemble(const std::string& source,
                          const std::vector<std::string>& imports = {"ExitProcess", "Sleep"});

// All that a piece of game code can change, and the two ways of running the code from it: as it
// is, on the processor, and recompiled, on the stand-in runtime.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "recompiler/execution/workspace.h"
#include "runtime/machine.h"
#include "runtime/x87.h"

struct Workspace {
  uint32_t words[32];
  long double real80;
  float real32;
  double real64;
  // The flags are no part of a state, as they do not survive a call. Code makes them from this
  // word, and leaves those that it wants compared in it.
  uint32_t flags;
  uint32_t stack[31];
};

inline constexpr uint32_t kFlagsWord = WORKSPACE_WORDS + offsetof(Workspace, flags);

inline constexpr const char* kRegisterNames[] = {"eax", "ecx", "edx", "ebx",
                                                 "esp", "ebp", "esi", "edi"};

struct State {
  std::array<uint32_t, 8> registers;
  // The direction flag and the ID flag.
  uint32_t eflags;
  FpuImage fpu;
  Workspace memory;
};

// Every pair of boundary values, laid out as steps.S expects them, and some random states.
std::vector<State> BoundaryStates(int fpu_depth);
// Boundary values and others, mixed.
State RandomState(std::mt19937& random, int fpu_depth);

// The game must be in place. Both clear whatever the manual leaves undefined in the result.
State RunOnProcessor(uint32_t address, const State& start);
State RunRecompiled(Machine& machine, uint32_t address, const State& start, Outcome& outcome);

bool operator==(const State& left, const State& right);
// The three side by side, for a failure.
std::string Tabulate(const State& start, const State& expected, const State& actual);

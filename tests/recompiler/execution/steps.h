// The catalogue in steps.S, as C++ reads it.
#pragma once

#include <cstdint>
#include <span>

// The six arithmetic flags, at their places in EFLAGS.
inline constexpr uint32_t kCarryFlag = 0x1;
inline constexpr uint32_t kAdjustFlag = 0x10;
inline constexpr uint32_t kAllFlags = 0x8d5;

inline constexpr int kFpuRegisters = 8;

struct Step {
  const char* family;
  const char* text;
  const uint8_t* code_begin;
  const uint8_t* code_end;
  uint32_t flags_set, flags_spoiled, flags_read;
  // The values it needs on the x87 stack, how many it adds, and the free registers it needs.
  int fpu_needs, fpu_pushes, fpu_room;

  uint32_t DefinedAfter(uint32_t defined_before) const {
    return (defined_before | flags_set) & ~flags_spoiled;
  }
};

extern "C" const Step steps_begin[], steps_end[];

inline std::span<const Step> AllSteps() { return {steps_begin, steps_end}; }

// The runtime's floating-point entries. Recompiled code keeps the game's x87 stack in its register
// file and computes on the real FPU, so each entry is the instruction itself, and the game's
// control word and sticky exception bits are simply the real ones.
#pragma once

#include "runtime/abi.h"

// What fnstenv stores.
struct FpuEnvironment {
  uint32_t control, status, tags;
  uint32_t last_instruction[4];
};

// What fnsave stores: the registers follow in stack order, ten bytes each.
struct FpuImage {
  FpuEnvironment environment;
  uint8_t stack[8][10];
};

// Between a register file and the processor's own format; the exception bits are left out.
FpuImage PackFpu(const RcCpu& cpu);
void UnpackFpu(const FpuImage& image, RcCpu& cpu);

void BindX87Entries(RcRuntime& runtime);

// Gives the real FPU the game's rounding and precision for as long as it lives.
class ScopedFpuControl {
 public:
  explicit ScopedFpuControl(uint32_t control);
  ScopedFpuControl(const ScopedFpuControl&) = delete;
  ScopedFpuControl& operator=(const ScopedFpuControl&) = delete;
  ~ScopedFpuControl();

 private:
  uint16_t previous_ = 0;
};

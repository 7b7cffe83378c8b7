// Where control goes after an instruction: all that following the game's code needs to know.
#pragma once

#include "recompiler/x86/insn.h"

namespace rc {

enum FlowKind : uint8_t {
  FlowNone,
  FlowReturn,
  FlowStop,       // int3, hlt, ud2
  FlowCall,       // call target
  FlowCallSlot,   // call [target]
  FlowCallOther,  // call eax
  FlowJump,       // jmp target
  FlowJumpSlot,   // jmp [target]
  FlowJumpTable,  // jmp [target + eax*4]
  FlowJumpOther,  // jmp eax
  FlowBranch,     // je target, loop target
};

struct FlowInsn {
  Insn insn;
  FlowKind flow = FlowNone;
  uint32_t target = 0;
};

FlowKind ClassifyFlow(const Insn& insn, uint32_t& target);

// The kinds that a compiler ends a function with, so that another may begin right behind.
constexpr bool MayEndFunction(FlowKind flow) {
  return flow == FlowReturn || flow == FlowStop || flow == FlowJump || flow == FlowJumpSlot ||
         flow == FlowJumpTable;
}

constexpr bool NeverFallsThrough(FlowKind flow) {
  return MayEndFunction(flow) || flow == FlowJumpOther;
}

}  // namespace rc

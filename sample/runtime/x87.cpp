/*
 * Carries out the game's x87 instructions on the real FPU for the entries that it binds in
 * RcRuntime. The state is split: RcCpu holds the register values, the top, the depth and the
 * condition bits, while the sticky exception bits live in the real status word and the control
 * word is in both. Loading or resetting therefore fills RcCpu first, then the real FPU from it,
 * and storing gathers the two halves again.
 */
#include "runtime/x87.h"

#include <cstring>

#include "runtime/game_memory.h"

namespace {

constexpr uint32_t kRegisters = 8;
// Copies go by this and not by sizeof(fp_t), which may count padding.
constexpr size_t kValueSize = 10;

constexpr uint32_t kResetControl = 0x37f;
// The six exceptions: their masks in the control word, their sticky bits in the status word.
constexpr uint32_t kExceptionBits = 0x3f;
// C0 to C3. C1 belongs here because fxam reports the sign in it.
constexpr uint32_t kConditionBits = 0x4700;
constexpr uint32_t kIncompleteBit = 0x400;
constexpr int kTopShift = 11;
constexpr uint32_t kEmptyTag = 3;
constexpr uint32_t kAllEmpty = 0xffff;

// The register that holds a stack position: with ftop 6, position 3 is register (6 + 3) % 8 = 1.
uint32_t Physical(const RcCpu& cpu, uint32_t position) {
  return (cpu.ftop + position) % kRegisters;
}

// The stand-in delivers no exceptions to the game, so the real FPU keeps them all masked.
void SetRealControl(uint32_t control) {
  const uint16_t masked = control | kExceptionBits;
  asm volatile("fldcw %0" : : "m"(masked));
}

uint32_t RealStatus() {
  uint16_t status = 0;
  asm volatile("fnstsw %0" : "=a"(status));
  return status;
}

// Empties the real stack and sets the control word and the sticky bits.
void ResetRealFpu(uint32_t control, uint32_t status) {
  const FpuEnvironment environment{control | kExceptionBits, status & kExceptionBits, kAllEmpty};
  asm volatile("fldenv %0" : : "m"(environment));
}

void UnpackEnvironment(const FpuEnvironment& environment, RcCpu& cpu) {
  cpu.fcw = static_cast<uint16_t>(environment.control);
  cpu.fcc = environment.status & kConditionBits;
  // The remainder drops C3, which lies above the top: 0x7000 >> 11 is 14, and 14 % 8 gives 6.
  cpu.ftop = (environment.status >> kTopShift) % kRegisters;
  cpu.fdepth = 0;
  for (uint32_t i = 0; i < kRegisters; ++i) {
    cpu.fdepth += (environment.tags >> 2 * i & kEmptyTag) != kEmptyTag;
  }
}

// A trip through the real FPU, which tags each register as valid, zero or special.
FpuImage ImageAsStored(const RcCpu& cpu) {
  FpuImage image = PackFpu(cpu);
  // Read before frstor, which overwrites the real status word.
  image.environment.status |= RealStatus() & kExceptionBits;
  // fnsave also resets the real FPU, so the callers must load its control word and sticky bits
  // afterwards. It does not wait, so an exception that the game left unmasked is not raised here.
  asm volatile("frstor %0; fnsave %0" : "+m"(image));
  return image;
}

void Reset(RcCpu* cpu) {
  UnpackEnvironment({kResetControl, 0, kAllEmpty}, *cpu);
  ResetRealFpu(cpu->fcw, 0);
}

void BindStateEntries(RcRuntime& runtime) {
  runtime.fninit = Reset;
  runtime.fnclex = [](RcCpu*) { asm volatile("fnclex"); };
  // RcCpu keeps the word as the game wrote it, masks included; the real FPU gets it with all
  // exceptions masked.
  runtime.fldcw = [](RcCpu* cpu, uint32_t control) { SetRealControl(cpu->fcw = control); };
  runtime.fsw = [](RcCpu* cpu) {
    return cpu->fcc | cpu->ftop << kTopShift | (RealStatus() & kExceptionBits);
  };
  runtime.fnsave = [](RcCpu* cpu, uint32_t address) {
    At<FpuImage>(address) = ImageAsStored(*cpu);
    Reset(cpu);
  };
  runtime.frstor = [](RcCpu* cpu, uint32_t address) {
    UnpackFpu(At<FpuImage>(address), *cpu);
    ResetRealFpu(cpu->fcw, At<FpuEnvironment>(address).status);
  };
  runtime.fnstenv = [](RcCpu* cpu, uint32_t address) {
    At<FpuEnvironment>(address) = ImageAsStored(*cpu).environment;
    // Like the instruction, masks the exceptions after the store, so the stored control word still
    // has the old masks.
    cpu->fcw |= kExceptionBits;
    ResetRealFpu(cpu->fcw, At<FpuEnvironment>(address).status);
  };
  runtime.fldenv = [](RcCpu* cpu, uint32_t address) {
    UnpackEnvironment(At<FpuEnvironment>(address), *cpu);
    ResetRealFpu(cpu->fcw, At<FpuEnvironment>(address).status);
  };
}

void BindTransferEntries(RcRuntime& runtime) {
  runtime.rf80 = [](uint32_t address) { return At<fp_t>(address); };
  runtime.wf80 = [](uint32_t address, fp_t value) {
    // Ten bytes exactly, so that what follows the value in the game's memory stays.
    std::memcpy(&At<uint8_t>(address), &value, kValueSize);
  };
  runtime.fist16 = [](RcCpu*, fp_t value) {
    int16_t integer = 0;
    // Rounds as the control word says, and pops, hence the clobber. A value out of range, such as
    // 40000, gives 0x8000.
    asm volatile("fistps %0" : "=m"(integer) : "t"(value) : "st");
    return integer;
  };
  runtime.fist32 = [](RcCpu*, fp_t value) {
    int32_t integer = 0;
    asm volatile("fistpl %0" : "=m"(integer) : "t"(value) : "st");
    return integer;
  };
  runtime.fist64 = [](RcCpu*, fp_t value) {
    int64_t integer = 0;
    asm volatile("fistpq %0" : "=m"(integer) : "t"(value) : "st");
    return integer;
  };
}

// Leaves the angle as it is, and kIncompleteBit in `status`, when fptan refuses it.
fp_t Tangent(fp_t angle, uint16_t& status) {
  // fptan pushes 1.0 above the tangent, and fstp drops it. A refused angle pushes nothing, so the
  // jump must skip the pop.
  asm volatile("fptan; fnstsw %1; test %2, %1; jnz 1f; fstp %%st(0); 1:"
               : "+t"(angle), "=a"(status)
               : "i"(kIncompleteBit)
               : "cc");
  return angle;
}

void BindConditionEntries(RcRuntime& runtime) {
  runtime.fcom = [](RcCpu* cpu, fp_t left, fp_t right) {
    uint16_t status = 0;
    asm volatile("fcompp; fnstsw %0" : "=a"(status) : "t"(left), "u"(right) : "st", "st(1)");
    // left < right gives 0x100, equality 0x4000, and a NaN on either side 0x4500.
    cpu->fcc = status & kConditionBits;
  };
  runtime.fxam = [](RcCpu* cpu, fp_t value) {
    uint16_t status = 0;
    asm volatile("fxam; fnstsw %0" : "=a"(status) : "t"(value));
    cpu->fcc = status & kConditionBits;
  };
  // One round may leave the remainder unfinished, with kIncompleteBit set, and must then be
  // repeated. 7 by 2 finishes at once: it returns 1, with the quotient's low bits, 3, as 0x4200.
  runtime.fprem = [](RcCpu* cpu, fp_t dividend, fp_t divisor) {
    uint16_t status = 0;
    asm volatile("fprem; fnstsw %1" : "+t"(dividend), "=a"(status) : "u"(divisor));
    cpu->fcc = status & kConditionBits;
    return dividend;
  };
  runtime.fptan_inrange = [](fp_t angle) -> int {
    uint16_t status = 0;
    Tangent(angle, status);
    return !(status & kIncompleteBit);
  };
  runtime.fptan = [](fp_t angle) {
    uint16_t status = 0;
    return Tangent(angle, status);
  };
}

// An instruction's name cannot be a template argument, hence macros: the value that it pushes,
// what it makes of the top of the stack, and what it makes of the top two when it pops one.
// clang-format off
#define PUSHED(insn) [] { fp_t top; asm volatile(#insn : "=t"(top)); return top; }
#define UNARY(insn) [](fp_t top) { asm volatile(#insn : "+t"(top)); return top; }
// The instruction writes its result over `next` and pops `top`, so the result ends on top and
// st(1) is clobbered. fyl2x with next 3 and top 8 gives 3 * log2(8) = 9.
#define POPPING(insn) \
  [](fp_t next, fp_t top) { asm volatile(#insn : "+t"(top) : "u"(next) : "st(1)"); return top; }
// clang-format on

void BindFunctionEntries(RcRuntime& runtime) {
  runtime.fldpi = PUSHED(fldpi);
  runtime.fldlg2 = PUSHED(fldlg2);
  runtime.fldl2e = PUSHED(fldl2e);
  runtime.fabs_ = UNARY(fabs);
  runtime.fsqrt = UNARY(fsqrt);
  runtime.fsin = UNARY(fsin);
  runtime.fcos = UNARY(fcos);
  runtime.f2xm1 = UNARY(f2xm1);
  runtime.fpatan = POPPING(fpatan);
  runtime.fyl2x = POPPING(fyl2x);
  // fscale pops nothing, so POPPING would not suit it. It cuts the exponent to an integer: 3
  // scaled by 2.7 is 12.
  runtime.fscale = [](fp_t value, fp_t exponent) {
    asm volatile("fscale" : "+t"(value) : "u"(exponent));
    return value;
  };
  runtime.frndint = [](RcCpu*, fp_t value) { return UNARY(frndint)(value); };
}

}  // namespace

FpuImage PackFpu(const RcCpu& cpu) {
  FpuImage image{{cpu.fcw, cpu.fcc | cpu.ftop << kTopShift, kAllEmpty}};
  for (uint32_t i = 0; i < cpu.fdepth && i < kRegisters; ++i) {
    // Tags go by register, the image's values by stack position. With ftop 6 and fdepth 3,
    // registers 6, 7 and 0 are marked, and the tags become 0x0ffc.
    image.environment.tags &= ~(kEmptyTag << 2 * Physical(cpu, i));
    std::memcpy(image.stack[i], &cpu.st[Physical(cpu, i)], kValueSize);
  }
  return image;
}

void UnpackFpu(const FpuImage& image, RcCpu& cpu) {
  // Comes first, since Physical needs the new ftop.
  UnpackEnvironment(image.environment, cpu);
  for (uint32_t i = 0; i < kRegisters; ++i) {
    std::memcpy(&cpu.st[Physical(cpu, i)], image.stack[i], kValueSize);
  }
}

void BindX87Entries(RcRuntime& runtime) {
  BindStateEntries(runtime);
  BindTransferEntries(runtime);
  BindConditionEntries(runtime);
  BindFunctionEntries(runtime);
}

ScopedFpuControl::ScopedFpuControl(uint32_t control) {
  // Clears the sticky bits too, so that exceptions raised before do not show in the game's status.
  asm volatile("fnstcw %0; fnclex" : "=m"(previous_));
  SetRealControl(control);
}

// Puts back the control word alone; sticky bits raised meanwhile stay set.
ScopedFpuControl::~ScopedFpuControl() { SetRealControl(previous_); }

// The runtime program that players get was compiled against this very layout, and is not built
// here. The stand-in follows rc_abi.h wherever it goes, so no other test notices a change to it,
// while the real game would break for every player. If this test fails, undo the change: the values
// below may move only together with a new runtime program.

#include <gtest/gtest.h>

#include "recompiler/abi/header_texts.h"
#include "support/program.h"
#include "support/scratch.h"

namespace rc {
namespace {

constexpr char kContract[] = R"c(
#include "rc_abi.h"

#define SIZE(type, size) _Static_assert(sizeof(type) == size, "the size of " #type)
#define FIELD(record, offset, name, type) \
  _Static_assert((unsigned)&((record*)0)->name == offset, "the place of " #record "." #name); \
  _Static_assert(__builtin_types_compatible_p(typeof(((record*)0)->name), type), \
                 "the type of " #record "." #name)

_Static_assert(RC_ABI_VERSION == 2, "the version");
SIZE(fp_t, 12);

SIZE(RcCpu, 152);
FIELD(RcCpu, 0, eax, uint32_t);
FIELD(RcCpu, 4, ecx, uint32_t);
FIELD(RcCpu, 8, edx, uint32_t);
FIELD(RcCpu, 12, ebx, uint32_t);
FIELD(RcCpu, 16, esp, uint32_t);
FIELD(RcCpu, 20, ebp, uint32_t);
FIELD(RcCpu, 24, esi, uint32_t);
FIELD(RcCpu, 28, edi, uint32_t);
FIELD(RcCpu, 32, df, uint32_t);
FIELD(RcCpu, 36, ftop, uint32_t);
FIELD(RcCpu, 40, fdepth, uint32_t);
FIELD(RcCpu, 44, fcc, uint32_t);
FIELD(RcCpu, 48, fcw, uint32_t);
FIELD(RcCpu, 52, pad, uint32_t);
FIELD(RcCpu, 56, st, long double[8]);

SIZE(RcTry, 52);
FIELD(RcTry, 0, jb, uint32_t[6]);
FIELD(RcTry, 24, fn, uint32_t);
FIELD(RcTry, 28, esp, uint32_t);
FIELD(RcTry, 32, target, uint32_t);
FIELD(RcTry, 36, ncalls, uint32_t);
FIELD(RcTry, 40, hostsp, uint32_t);
FIELD(RcTry, 44, prev, RcTry*);
FIELD(RcTry, 48, c, RcCpu*);

SIZE(RcEntry, 8);
FIELD(RcEntry, 0, addr, uint32_t);
FIELD(RcEntry, 4, fn, void (*)(RcCpu*));

SIZE(RcRuntime, 184);
FIELD(RcRuntime, 0, size, uint32_t);
FIELD(RcRuntime, 4, call, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 8, jump, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 12, fsbase, uint32_t (*)(RcCpu*));
FIELD(RcRuntime, 16, unsupported, void (*)(RcCpu*, uint32_t, const char*));
FIELD(RcRuntime, 20, trap, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 24, divide_error, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 28, rdtsc, void (*)(RcCpu*));
FIELD(RcRuntime, 32, cpuid, void (*)(RcCpu*));
FIELD(RcRuntime, 36, movs1, void (*)(RcCpu*, uint32_t*, uint32_t*, uint32_t));
FIELD(RcRuntime, 40, movs4, void (*)(RcCpu*, uint32_t*, uint32_t*, uint32_t));
FIELD(RcRuntime, 44, stos1, void (*)(uint32_t*, uint32_t, uint32_t));
FIELD(RcRuntime, 48, stos4, void (*)(uint32_t*, uint32_t, uint32_t));
FIELD(RcRuntime, 52, rf80, fp_t (*)(uint32_t));
FIELD(RcRuntime, 56, wf80, void (*)(uint32_t, fp_t));
FIELD(RcRuntime, 60, fcom, void (*)(RcCpu*, fp_t, fp_t));
FIELD(RcRuntime, 64, fxam, void (*)(RcCpu*, fp_t));
FIELD(RcRuntime, 68, fldcw, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 72, fninit, void (*)(RcCpu*));
FIELD(RcRuntime, 76, fsw, uint32_t (*)(RcCpu*));
FIELD(RcRuntime, 80, fnclex, void (*)(RcCpu*));
FIELD(RcRuntime, 84, fist16, int16_t (*)(RcCpu*, fp_t));
FIELD(RcRuntime, 88, fist32, int32_t (*)(RcCpu*, fp_t));
FIELD(RcRuntime, 92, fist64, int64_t (*)(RcCpu*, fp_t));
FIELD(RcRuntime, 96, fabs_, fp_t (*)(fp_t));
FIELD(RcRuntime, 100, fsqrt, fp_t (*)(fp_t));
FIELD(RcRuntime, 104, fsin, fp_t (*)(fp_t));
FIELD(RcRuntime, 108, fcos, fp_t (*)(fp_t));
FIELD(RcRuntime, 112, fptan_inrange, int (*)(fp_t));
FIELD(RcRuntime, 116, fptan, fp_t (*)(fp_t));
FIELD(RcRuntime, 120, fpatan, fp_t (*)(fp_t, fp_t));
FIELD(RcRuntime, 124, fyl2x, fp_t (*)(fp_t, fp_t));
FIELD(RcRuntime, 128, f2xm1, fp_t (*)(fp_t));
FIELD(RcRuntime, 132, fscale, fp_t (*)(fp_t, fp_t));
FIELD(RcRuntime, 136, frndint, fp_t (*)(RcCpu*, fp_t));
FIELD(RcRuntime, 140, fldpi, fp_t (*)(void));
FIELD(RcRuntime, 144, fldlg2, fp_t (*)(void));
FIELD(RcRuntime, 148, fldl2e, fp_t (*)(void));
FIELD(RcRuntime, 152, fprem, fp_t (*)(RcCpu*, fp_t, fp_t));
FIELD(RcRuntime, 156, fnsave, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 160, frstor, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 164, fnstenv, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 168, fldenv, void (*)(RcCpu*, uint32_t));
FIELD(RcRuntime, 172, sj, int (*)(uint32_t*));
FIELD(RcRuntime, 176, try_push, void (*)(RcCpu*, RcTry*, uint32_t));
FIELD(RcRuntime, 180, try_pop, void (*)(RcTry*));

SIZE(RcModule, 44);
FIELD(RcModule, 0, abi, uint32_t);
FIELD(RcModule, 4, gameStamp, uint32_t);
FIELD(RcModule, 8, gameSize, uint32_t);
FIELD(RcModule, 12, count, uint32_t);
FIELD(RcModule, 16, fns, const RcEntry*);
FIELD(RcModule, 20, nall, uint32_t);
FIELD(RcModule, 24, all, const uint32_t*);
FIELD(RcModule, 28, ninner, uint32_t);
FIELD(RcModule, 32, inner, const RcEntry*);
FIELD(RcModule, 36, innerParent, const uint32_t*);
FIELD(RcModule, 40, bind, void (*)(const RcRuntime*));
)c";

TEST(Abi, IsWhatTheRealRuntimeWasBuiltAgainst) {
  const ScratchFolder folder;
  WriteText(folder / "rc_abi.h", kAbiHeaderText);
  WriteText(folder / "contract.c", kContract);
  const ProgramResult compiler = RunProgram({TCC, "-nostdinc", "-c", "contract.c"}, folder.Path());
  EXPECT_EQ(compiler.exit_code, 0)
      << "The real runtime program cannot follow this change to rc_abi.h: " << compiler.output;
}

}  // namespace
}  // namespace rc

// The generated text itself. What it computes is proved by running it, in execution/; these cases
// pin what running cannot see: the forms chosen, what is left out, the stops and the file around it
// all.

#include <gmock/gmock.h>

#include "recompiler/emit/format.h"
#include "recompiler/recompiled.h"
#include "support/assembler.h"
#include "support/scratch.h"

namespace rc {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;

struct Case {
  const char* code;
  const char* text;
};

// The code, followed by a return, as C without its indentation.
std::string Translate(const std::string& code, const RecompileSettings& settings = {}) {
  const std::string c = Recompiled(Assemble("main:\n" + code + "\n done: ret").file, settings).c;
  std::string text;
  for (size_t i = 0; i < c.size(); i += c.compare(i, 5, "\n    ") == 0 ? 5 : 1) text += c[i];
  return text;
}

// Each text is one or more whole lines.
void ExpectLines(std::initializer_list<Case> cases) {
  for (const auto& [code, text] : cases) {
    EXPECT_THAT(Translate(code), HasSubstr("\n"s + text + "\n")) << code;
  }
}

TEST(Emit, AHoleThatCannotBeFilledIsAnError) {
  EXPECT_THROW(Format("%s = %d;", "eax"), std::logic_error);
  EXPECT_THROW(Sized("R$width(esi)", 4), std::logic_error);
}

TEST(Emit, Operands) {
  ExpectLines({
      {"mov eax, [ebp - 8]", "eax = R32((uint32_t)(ebp + 0xfffffff8u));"},
      {"mov [ebx + esi*4 + 16], dx", "W16((uint32_t)(ebx + esi*4u + 0x10u), (edx & 0xffffu));"},
      {"mov ah, [fs:0]",
       "eax = (eax & 0xffff00ffu) | (((R8(rc_fsbase(c) + (uint32_t)(0x0u))) & 0xffu) << 8);"},
      {"lea cx, [fs:eax + edx]",
       "ecx = (ecx & 0xffff0000u) | (((((uint32_t)(eax + edx)) & 0xffffu)) & 0xffffu);"},
      {"movsx ecx, byte [es:esi]", "ecx = (uint32_t)(int32_t)(int8_t)(R8((uint32_t)(esi)));"},
      {"push dword [esp + 4]", "t0 = R32((uint32_t)(esp + 0x4u)); esp -= 4; W32(esp, t0);"},
      {"push word -1", "t0 = 0xffffu; esp -= 2; W16(esp, t0);"},
      {"pop dword [esp + 4]", "t1 = R32(esp); esp += 4; W32((uint32_t)(esp + 0x4u), t1);"},
      {"pushfd",
       "esp -= 4; W32(esp, (of << 11) | (c->df << 10) | (sf << 7) | (zf << 6) | (af << 4) | "
       "(pf << 2) | 2u | cf | 0x200u | (c->pad & 0x240000u));"},
  });
}

TEST(Emit, OnlyLiveFlagsAreComputed) {
  ExpectLines({
      {"sub esp, 16", "esp = (esp - 0x10u);"},
      {"add al, 1", "eax = (eax & 0xffffff00u) | (((((eax & 0xffu) + 0x1u) & 0xffu)) & 0xffu);"},
      {"add eax, ebx\n jbe done",
       "t0 = eax; t1 = ebx; t2 = (t0 + t1) & 0xffffffffu; cf = (t2 < t0); zf = (t2 == 0); eax = "
       "t2;"},
      {"xor eax, eax\n xor ecx, ecx\n jz done", "eax = 0u;\nt2 = 0; zf = (t2 == 0); ecx = t2;"},
      {"inc ecx\n jc done", "cf = 0; \necx = (ecx + 1u);"},
      {"cmp eax, 1\n cmp dword [ebx], 0",
       "ebx = c->ebx; esp = c->esp; \nt0 = R32((uint32_t)(ebx)); t1 = 0x0u; t2 = (t0 - t1) & "
       "0xffffffffu; "},
      {"sbb eax, 0",
       "t0 = eax; t1 = 0x0u; t2 = (t0 - t1 - cf) & 0xffffffffu; { uint32_t t3c = cf;  } eax = t2;"},
      {"sar edx, 31\n shl eax, 32\n inc eax",
       "edx = ((uint32_t)((int32_t)(int32_t)edx >> 31) & 0xffffffffu);\neax = (eax + 1u);"},
      {"shl eax, cl\n jbe done",
       "t0 = eax; t1 = ((ecx & 0xffu) & 31u); if (t1) { t2 = ((t0 << t1) & 0xffffffffu); "
       "cf = (((uint64_t)t0 << t1) >> 32) & 1; zf = (t2 == 0); eax = t2; }"},
      {"shld eax, edx, cl",
       "t0 = eax; t1 = edx; q0 = ((ecx & 0xffu) & 31u); "
       "if (q0) { t2 = (t0 << q0) | (t1 >> (32 - q0));   eax = t2; }"},
      {"call eax\n jbe done", "cf = 0; zf = 0;"},
  });
}

TEST(Emit, ACompareIsFusedOnlyWhereNothingCanTell) {
  const std::pair<const char*, bool> cases[] = {
      {"cmp eax, ebx\n mov ecx, [esi]\n jz done", true},
      {"cmp eax, ebx\n mov [eax], ecx\n jz done", true},
      {"cmp eax, ebx\n times 3 lea ecx, [eax]\n jz done", true},
      {"cmp eax, ebx\n times 4 lea ecx, [eax]\n jz done", false},
      {"cmp al, 1\n mov ah, 0\n jz done", false},
      {"cmp [esi + edi], eax\n mov edi, 1\n jz done", false},
      {"cmp [esi], eax\n mov [edi], ecx\n jz done", false},
      {"cmp eax, 1\n push ecx\n jz done", false},
      {"cmp eax, 1\n jo done", false},
      {"cmp eax, 1\n jz done\n jl done", false},
      {"jecxz jump\n cmp eax, 1\n jump: jz done", false},
  };
  for (const auto& [code, fused] : cases) {
    EXPECT_EQ(Translate(code).find("t2 = (t0 - t1)") == std::string::npos, fused) << code;
  }
  ExpectLines({
      {"cmp ax, -1\n jg main",
       "if (((int32_t)(int16_t)((eax & 0xffffu)) > (int32_t)(int16_t)(0xffffu))) goto L_401000;"},
      {"test eax, ecx\n jle main",
       "if (((eax & ecx) == 0 || (((eax & ecx) >> 31) & 1))) goto L_401000;"},
  });
}

TEST(Emit, OnlyChangedRegistersAreSavedAndOnlyNeededOnesLoaded) {
  ExpectLines({
      {"mov ebx, 1\n call eax\n mov eax, esi",
       "t0 = eax; esp -= 4; W32(esp, 0x401007u); c->ebx = ebx; c->esp = esp; rc_call(c, t0); "
       "esp = c->esp; esi = c->esi; \n\neax = esi;\nesp += 4u; c->eax = eax; c->esp = esp; "
       "return;"},
      {"call [import(0)]",
       "c->esp = esp; rc_call(c, R32(0x420000u)); /* KERNEL32.dll!ExitProcess */\nreturn;"},
      {"inc edi\n jecxz 0x400FF0",
       "if (ecx == 0) { c->edi = edi; rc_jump(c, 0x400ff0u); return; }\nesp += 4u; c->esp = esp; "
       "c->edi = edi; return;"},
      {"hlt", "rc_trap(c, 0x401000u); return;"},
  });
}

TEST(Emit, TheTwoBusiestRegistersBecomeRegisterVariables) {
  const Case cases[] = {
      {"jmp main", "register RcCpu* c; uint32_t eax, ecx, edx, ebx, esp, ebp, esi, edi;"},
      {"times 4 inc edi\n times 4 inc ebx\n times 4 inc ecx",
       "register RcCpu* c; register uint32_t ecx, ebx; uint32_t eax, edx, esp, ebp, esi, edi;"},
      {"times 9 inc esi\n rep movsd", "register RcCpu* c; register uint32_t ecx, esp;"},
  };
  for (const auto& [code, text] : cases) EXPECT_THAT(Translate(code), HasSubstr(text)) << code;
}

TEST(Emit, AnX87RunStaysInLocals) {
  ExpectLines({
      {"fld dword [eax]\n fild word [ebx]\n fxch\n fsubrp\n fstp qword [eax]\n inc eax",
       "uint32_t ft; fp_t x0, x1;\nft = c->ftop;\nx0 = (fp_t)RF32((uint32_t)(eax));\n"
       "x1 = (fp_t)(int16_t)R16((uint32_t)(ebx));\nx1 = x0 - x1;\nWF64((uint32_t)(eax), "
       "(double)x1);\neax = (eax + 1u);"},
      {"fld st0\n again: fstp st0\n fnstsw ax\n loop again",
       "x0 = c->st[(ft + 0u) & 7];\nx1 = x0;\n"
       "c->st[(ft + 7u) & 7] = x1; c->ftop = (ft + 7u) & 7; c->fdepth += 1u;\nL_401002:;\nft = "
       "c->ftop;\n"
       "x0 = c->st[(ft + 0u) & 7];\nc->ftop = (ft + 1u) & 7; c->fdepth += -1u;\n"
       "eax = (eax & 0xffff0000u) | ((FSW) & 0xffffu);"},
  });
}

TEST(Emit, WhatHasNoTranslationBecomesAStop) {
  const Case cases[] = {
      {"mov eax, es", "mov: register es"},     {"push ds", "push: register ds"},
      {"inc dword [gs:0]", "inc: segment gs"}, {"shrd eax, edx, 1", "shrd: instruction"},
      {"retf", "retf: instruction"},           {"imul bx", "imul: imul size"},
      {"imul ax, bx", "imul: imul16"},         {"mul bx", "mul: mul size"},
      {"idiv bl", "idiv: div size"},           {"shld ax, dx, 1", "shld: shld size"},
      {"rcr eax, 2", "rcr: rcr form"},         {"fucompp", "fucompp: x87"},
  };
  for (const auto& [code, text] : cases) {
    EXPECT_THAT(Translate(code),
                HasSubstr(Format("\nrc_unsupported(c, 0x401000u, \"%s\"); return;\n", text)));
  }
}

// A function is counted once, however many of its texts hold a stop, and so is a call target. A
// jump to where no generated function begins is a stop too, and so is running into bytes that do
// not decode. main, which gets to all of them only through its calls, is not counted.
TEST(Emit, WhatCouldNotBeRecompiledIsCounted) {
  const Recompiled game(Assemble(R"(
    main:   call refused
            call broken
            call 0x300000
            call 0x300000
            call runs_into
            call leaves
            call fine
            mov eax, inside
            ret
    refused: shrd eax, edx, 1
    inside: ret
    broken: db 0xD6
    runs_into: mov eax, 5
            bswap eax
            ret
    leaves: jz fine
            jmp 0x300000
    fine:   ret)")
                            .file);
  ASSERT_EQ(game.analysis.inner_entries.size(), 1u);
  EXPECT_EQ(game.code_map.not_recompiled, 5u);
}

TEST(Emit, OddCodeStillGivesValidC) {
  ExpectLines({
      {"jmp done", "goto L_401002;\nL_401002:;"},
      {"jz done", "if (zf) goto L_401002;\nL_401002:;"},
      {"cmp eax, 1\n jz main\n cmp dword [gs:0], 1\n jz main",
       "rc_unsupported(c, 0x401005u, \"cmp: segment gs\"); return;\nif (zf) goto L_401000;"},
      {"db 0xD6",
       "static void RCF_401000(RcCpu* c) {\nrc_unsupported(c, 0x401000u, \"entry: does not "
       "decode\"); return;\n}"},
      {"inc eax\n db 0xD6", "c->eax = eax; rc_jump(c, 0x401001u); return;"},
      // The branch leads into the middle of the mov, where its immediate reads as four inc eax.
      {"jz move + 1\n move: mov ecx, 0x40404040", "ecx = 0x40404040u;\ngoto L_401007;\nL_401003:;"},
  });
}

TEST(Emit, AnImportsNameCannotChangeTheCode) {
  const auto with_name = [](const std::string& name) {
    return Recompiled(Assemble("times 4 inc esi\n call [import(0)]\n ret", {name}).file).c;
  };
  std::string expected = with_name("NAME");
  expected.replace(expected.find("NAME"), 4, "__ evil()_ ___SAVE_ _esi return_ ?x@8");
  EXPECT_EQ(with_name("*/ evil(); \\\n\xFFSAVE; &esi return; ?x@8"), expected);
}

TEST(Emit, AWholeFile) {
  const AssembledProgram program = Assemble(R"(
    main:   call hooked
    site:   call tiny
            push inside
    inside: jmp tiny
    tiny:   ret
    hooked: mov al, [tiny]
            ret)");
  const Recompiled game(program.file, {{program["hooked"]}, {program["site"]}});
  EXPECT_EQ(game.c, ReadText(EXPECTED_GAME_C));
  EXPECT_THAT(game.code_map.code_immediates, testing::Each(program["inside"]));
}

TEST(Emit, TablesAndProgressOfAGameWithManyFunctions) {
  const Recompiled game(Assemble(R"(
    %rep 1025
      mov eax, 1
      ret
      align 16, int3
    %endrep)")
                            .file);
  EXPECT_THAT(game.c, HasSubstr("rc_inner[] = {\n    {0, 0},\n};\nstatic const uint32_t "
                                "rc_inner_parent[] = {\n    0,\n};"));
  EXPECT_THAT(game.c, HasSubstr(", 0x404fe0u, 0x404ff0u,\n    0x405000u,\n};"));

  std::vector<std::pair<int, int>> reports;
  std::ostream broken(nullptr);
  CodeMap code_map;
  EXPECT_FALSE(WriteGameC(game.image, game.analysis, {}, broken, code_map,
                          [&](int done, int total) { reports.emplace_back(done, total); }));
  EXPECT_THAT(reports, ElementsAre(std::pair(1024, 1025)));
}

}  // namespace
}  // namespace rc

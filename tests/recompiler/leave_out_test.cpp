// Which bytes of a program's code survive, from the code map that the emitter really makes.

#include "recompiler/leave_out.h"

#include <gtest/gtest.h>

#include "recompiler/recompiled.h"
#include "support/assembler.h"

namespace rc {
namespace {

TEST(LeaveOut, KeepsOnlyWhatTheGameOrTheRuntimeReads) {
  // The operands read + 2 and pointed + 1 point inside an instruction, so the whole instruction
  // has to survive.
  const AssembledProgram program = Assemble(R"(
    main:    mov al, [read + 2]
             mov al, [fs:main]      ; Not the code, whatever its offset.
             push pointed + 1
             push hooked            ; A function pointer.
    site:    call tiny
    read:    mov ecx, 1
    pointed: mov edx, 2
             and eax, 0
             jmp [table + eax*4]
    table:   dd target
    target:  ret
    tiny:    inc eax
             ret
    hooked:  times 4 mov ebx, 3
             jmp near main)");
  // The first pair names a hooked function, the second a patched range: from site up to read, the
  // 5 bytes of the call.
  const RecompileSettings settings{{program["hooked"], 0x7ACE90},
                                   {program["site"], program["read"]}};
  const Recompiled game(program.file, settings);

  // As game data does, leave the last bytes unstored.
  const ByteView original =
      game.image.BytesAt(program["main"], program["code_end"] - program["main"] - 2);
  Bytes section(original.begin(), original.end());
  LeftOutStats stats;
  LeaveOutOriginalCode(game.code_map, settings, program["main"], section, stats);

  // Whatever is not kept becomes 0xF4, the hlt instruction. Of the 20 bytes at hooked exactly 16
  // stay, which ends inside the fourth mov.
  Bytes expected(original.size(), 0xF4);
  const std::pair<const char*, size_t> kept[] = {{"site", 5},  {"read", 5}, {"pointed", 5},
                                                 {"table", 4}, {"tiny", 2}, {"hooked", 16}};
  for (const auto& [label, count] : kept) {
    const size_t offset = program[label] - program["main"];
    std::copy_n(original.begin() + offset, count, expected.begin() + offset);
  }
  EXPECT_EQ(section, expected);
  EXPECT_EQ(stats.kept_data, 10u);
  EXPECT_EQ(stats.kept_hooked, 16u);
  EXPECT_EQ(stats.kept_patched, 5u);
  EXPECT_EQ(stats.kept_special, 2u);
  // The instructions include the 2 bytes that were not stored, but not the 4 of the jump table.
  EXPECT_EQ(stats.instruction_bytes, original.size() + 2 - 4);
  // The kept 10, 16, 5 and 2 bytes make 33. The 2 unstored bytes cannot be blanked either.
  EXPECT_EQ(stats.blanked, stats.instruction_bytes - 33 - 2);
}

}  // namespace
}  // namespace rc

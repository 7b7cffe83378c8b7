// Small assembled programs, each built so that the analysis has one thing to find or to reject.

#include <gmock/gmock.h>

#include "recompiler/recompiled.h"
#include "support/assembler.h"

namespace rc {
namespace {

using namespace std::string_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// The analysis of a program, told in the program's own labels.
class Analyzed {
 public:
  explicit Analyzed(const std::string& source)
      : program_(Assemble(source)), result_(program_.file) {}

  const AnalysisResult* operator->() const { return &result_.analysis; }
  const std::vector<std::string>& Restarts() const { return result_.restarts; }
  uint32_t operator[](const std::string& label) const { return program_[label]; }
  const FunctionInfo& Function(const std::string& label) const {
    return result_.analysis.functions.at(program_[label]);
  }

  // "label reason", by address.
  std::vector<std::string> Starts() const {
    std::vector<std::string> starts;
    for (const auto& [start, function] : result_.analysis.functions) {
      starts.push_back(LabelOf(start) + " " + std::string(function.reason));
    }
    return starts;
  }

 private:
  std::string LabelOf(uint32_t address) const {
    for (const auto& [label, place] : program_.labels) {
      if (place == address) return label;
    }
    return std::to_string(address);
  }

  AssembledProgram program_;
  Recompiled result_;
};

TEST(Analysis, FindsEachKindOfStart) {
  const Analyzed game(R"(
    main:      call called
               push callback
               call [import(1)]
               call [import(0)]
               db 0xD6              ; Never reached: ExitProcess does not return.
               align 16, int3
    called:    jmp main
    callback:  mov eax, nested
               ret 4
    nested:    jmp eax              ; Where it leads is unknown, but it is code.
               int3
    method:    inc eax              ; Falls into a function that is known by then.
    shared:    ret
               align 16, int3
    orphan:    jmp [import(1)]
               int3
    unaligned: ret
               section .data
               dd 1, helper, method
               section .text
    helper:    call shared
               ret)");
  EXPECT_THAT(game.Starts(),
              ElementsAre("main entry", "called call", "callback imm", "nested imm", "method data",
                          "shared call", "orphan gap", "helper data"));
  EXPECT_THAT(game.Function("called").tail_jumps, ElementsAre(game["main"]));
  EXPECT_THAT(game.Function("method").tail_jumps, ElementsAre(game["shared"]));
  EXPECT_EQ(game->rounds, 1u);
}

TEST(Analysis, AGuessMustStandWhereSomethingEnds) {
  const std::pair<const char*, bool> cases[] = {
      {"db 0xCC", true},
      {"db 0x90", true},
      {"db 0xC3", true},
      {"db 0xC2, 4, 0", true},
      {"db 0xE9, 1, 2, 3, 4", true},
      {"db 0xEB, 1", true},
      {"db 0x00", false},
      {"db 0xC2, 4", false},
  };
  for (const auto& [before, accepted] : cases) {
    const Analyzed game("ret\n times 6 db 0\n"s + before +
                        "\n guess: ret\n section .data\n dd guess");
    EXPECT_EQ(game->functions.contains(game["guess"]), accepted) << before;
  }
}

TEST(Analysis, ABadGuessIsTakenBackWithAllThatItCalled) {
  for (const char* flaw :
       {"db 0xD6", "jmp 0x500000", "jmp main + 1", "cmp eax, 1\n jmp [table + eax*4]",
        "and eax, -4\n jmp [table + eax*4]"}) {
    const Analyzed game(R"(
      main:   mov eax, 0x90909090
              ret
      guess:  call callee
              call good
              )"s + flaw +
                        R"(
              int3
      callee: ret
      good:   ret
              section .data
      table:  dd good, 0, guess, good)");
    EXPECT_THAT(game.Starts(), ElementsAre("main entry", "good data")) << flaw;
    EXPECT_THAT(game->jump_tables, IsEmpty()) << flaw;
  }
}

TEST(Analysis, SizesEachKindOfJumpTable) {
  const struct {
    const char* before_jump;
    uint32_t entry_count;
    uint32_t index_length = 0;
    bool backwards = false;
  } cases[] = {
      {"cmp eax, 2\n ja done", 3},
      {"and eax, 3\n mov ecx, 5\n xor eax, ebx", 4},
      {"cmp al, 1", 2},
      {"cmp edx, 3\n ja done\n movzx eax, byte [edx + indices]", 5, 4},
      {"cmp ecx, 1\n ja done\n xor eax, eax\n mov al, [ecx + indices]", 2, 2},
      {"neg eax", 3, 0, true},
      // Without a bound, as many as point into the code.
      {"", 6},
      {"cmp eax, 1\n add eax, 2", 6},
      {"cmp eax, 1\n times 8 nop", 6},
      {"cmp ecx, 1\n movzx eax, byte [ecx*4 + indices]", 6, 6},
      // Bounds that cannot be true count as none.
      {"and eax, -4", 6},
      {"cmp eax, 0x7fffffff", 6},
      {"cmp ecx, 0x7fffffff\n movzx eax, byte [ecx + indices]", 6, 6},
  };
  for (const auto& [before_jump, entry_count, index_length, backwards] : cases) {
    SCOPED_TRACE(before_jump);
    const Analyzed game("main:\n"s + before_jump + R"(
      jump:    jmp [table + eax*4]
      first:   inc eax
      done:    ret
               align 4, int3
               dd 0, done, done
      table:   dd first, done, done, done, done, done, 0
      indices: db 0, 1, 4, 2, 5, 0)");
    const JumpTable& table = game->jump_tables.at(game["table"]);
    EXPECT_EQ(table.entry_count, entry_count);
    EXPECT_EQ(table.index_length, index_length);
    EXPECT_EQ(table.index_table, index_length ? game["indices"] : 0);
    EXPECT_EQ(table.backwards, backwards);
    EXPECT_EQ(table.jump, game["jump"]);
    EXPECT_THAT(game.Function("main").block_starts, Contains(game["first"]));
  }
}

TEST(Analysis, AFunctionRightBehindATableIsFoundInTheNextRound) {
  const Analyzed game(R"(
    main:   and eax, 1
            jmp [table + eax*4]
    done:   ret
            align 4, int3
    table:  dd done, done
    behind: ret
            section .data
            dd behind)");
  EXPECT_THAT(game.Starts(), ElementsAre("main entry", "behind data"));
  EXPECT_THAT(game.Restarts(), ElementsAre("analysis: again, with the jump tables found"));
}

TEST(Analysis, ATableInTheDataNamesNoStartsAndNoEntries) {
  const Analyzed game(R"(
    main:   and eax, 1
            jmp [table + eax*4]
    one:    ret
    two:    ret
            section .data
    table:  dd one, two)");
  EXPECT_THAT(game.Starts(), ElementsAre("main entry"));
  EXPECT_THAT(game->inner_entries, IsEmpty());
}

std::string WithCatch(int try_blocks, int catches) {
  return R"(
    main:    push stub
             ret
    handler: test eax, eax
             jz far_end
             ret
    far_end: mov eax, resume
             ret
    resume:  inc eax
             ret
    stub:    mov eax, record
             jmp near frame
    frame:   ret
             int3
             section .data
    record:  dd 0x19930521, 0, 0, )" +
         std::to_string(try_blocks) + R"(, block
    block:   dd 0, 0, 0, )" +
         std::to_string(catches) + R"(, catch
    catch:   dd 0, 0, 0, handler)";
}

TEST(Analysis, ACatchContinuesInTheFunctionThatHadTheTryBlock) {
  const Analyzed game(WithCatch(1, 1));
  EXPECT_THAT(game.Starts(), ElementsAre("main entry", "handler data", "stub imm"));
  EXPECT_THAT(game.Function("main").block_starts, Contains(game["resume"]));
  EXPECT_THAT(game->inner_entries, ElementsAre(std::pair(game["resume"], game["main"])));
  EXPECT_THAT(game.Restarts(),
              ElementsAre("analysis: again, with the catch continuations in their functions"));
}

TEST(Analysis, ARecordWithAbsurdCountsIsPassedOver) {
  EXPECT_THAT(Analyzed(WithCatch(257, 1)).Starts(), Contains("resume imm"));
  EXPECT_THAT(Analyzed(WithCatch(1, 65)).Starts(), Contains("resume imm"));
}

TEST(Analysis, ANumberThatPointsIntoAFunctionGivesWayToIt) {
  const Analyzed game(R"(
    main:   push real
            ret
    real:   mov eax, 0xC340C300     ; From its third byte on: inc eax, ret.
            ret
            section .data
            dd real + 3)");
  EXPECT_THAT(game.Starts(), ElementsAre("main entry", "real imm"));
  EXPECT_THAT(game.Restarts(), ElementsAre("analysis: again, without numbers taken for code"));
}

TEST(Analysis, APointerIntoAFunctionIsAnInnerEntry) {
  const Analyzed game(R"(
    main:     mov dword [esp], by_code
              push main + 1         ; Not an instruction's start.
    by_code:  inc eax
    by_data:  ret
              section .data
              dd by_data, main)");
  EXPECT_THAT(game->inner_entries, ElementsAre(std::pair(game["by_code"], game["main"]),
                                               std::pair(game["by_data"], game["main"])));
}

TEST(Analysis, EndsAfterEightRoundsEvenIfItNeverSettles) {
  // The guess runs over its own table once that is known, and is then gone, and the table with it.
  const Analyzed game(R"(
    main:   ret
    guess:  and eax, 0
            jmp [table + eax*4]
    target: db 0xB8
    table:  dd target
            ret
            section .data
            dd guess)");
  EXPECT_EQ(game->rounds, 8u);
  EXPECT_THAT(game.Starts(), ElementsAre("main entry"));
}

}  // namespace
}  // namespace rc

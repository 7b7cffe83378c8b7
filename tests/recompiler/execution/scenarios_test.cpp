// The scenes of scenarios.S, played as an installed game is: recompiled, with its code blanked.

#include <gtest/gtest.h>
#include <x86intrin.h>

#include "recompiler/execution/recompiled_game.h"
#include "runtime/game_memory.h"
#include "runtime/machine.h"

namespace {

constexpr uint8_t kBlank = 0xf4;

// Every test gets a new machine and has the game placed in memory again, so a hook or a patched
// byte does not reach the next test. The costly recompile is shared.
class ScenarioTest : public testing::Test {
 protected:
  ScenarioTest() { PlaceGame(ReadAppendedGame(Game().appended_data, false)); }

  static const RecompiledGame& Game() {
    // Made on first use and then kept for all tests of the process.
    static const RecompiledGame game(ReadBytes(SCENARIOS));
    return game;
  }

  static uint32_t Address(std::string_view name) {
    struct Scene {
      const char* name;
      uint32_t address;
    };
    constexpr size_t kDataSection = 2;
    // The section starts with a table of names and addresses that a null name ends. It is read in
    // place, so Scene must match its layout. An unknown name throws instead of giving address 0.
    const Scene* scene = &At<Scene>(kGameBase + Game().original.sections.at(kDataSection).rva);
    while (scene->name && scene->name != name) ++scene;
    return scene->name ? scene->address : throw std::invalid_argument(std::string(name));
  }

  // Expects the scene to return, with the stack as it was, and gives its eax.
  uint32_t Result(std::string_view name) {
    const uint32_t esp = machine_.esp;
    EXPECT_EQ(Describe(machine_.Run(Address(name))), "returned") << name;
    EXPECT_EQ(machine_.esp, esp) << name;
    return machine_.eax;
  }

  void ExpectStop(std::string_view name, Outcome::Kind kind, uint32_t offset = 0,
                  const char* what = "") {
    // The offset counts from the start of the scene to the place where the stop is reported.
    EXPECT_EQ(Describe(machine_.Run(Address(name))),
              Describe({kind, Address(name) + offset, what}));
  }

  const ElfLibrary library_ = Game().Library();
  Machine machine_{library_, Game().original};
};

TEST_F(ScenarioTest, CallsAndJumpsToAHookedFunctionGoThroughTheRuntime) {
  // The function is applied twice with 1000 added in between. Unhooked it adds one, which gives
  // 1007; the hook below doubles, so 10 + 1000 doubled gives 2020. Missing the hook at either use
  // would change the sum.
  EXPECT_EQ(Result("use_hooked_twice"), 5 + 1 + 1000 + 1);

  machine_.Hook(Address("hooked"), [](Machine& game) { game.Return(game.Argument(0) * 2, 0); });
  EXPECT_EQ(Result("use_hooked_twice"), (5 * 2 + 1000) * 2);
}

TEST_F(ScenarioTest, APatchedCallFollowsMemory) {
  EXPECT_EQ(Result("patched_call"), 1);

  // One byte in, past the opcode, lies the call's relative operand. Moving it by the distance
  // between the two functions moves the target by as much.
  At<uint32_t>(Address("patched_call") + 1) += Address("return_two") - Address("return_one");
  EXPECT_EQ(Result("patched_call"), 2);
}

// In the trace, c is the catch, 1 a try block that ran to its end, and then comes the depth.
TEST_F(ScenarioTest, ACatchContinuesInTheActivationThatCaught) {
  // Depth counts up from the innermost activation, 0. With depth 3 and two handlers passed by, the
  // catch is at 2 and only activation 3 completes its try block: c2, then 13. With none passed by
  // at depth 2, c0 is followed by 11 and 12.
  const struct {
    uint32_t depth, handlers_passed_by, trace;
  } kCases[] = {{0, 0, 0xc0}, {2, 0, 0xc01112}, {3, 2, 0xc213}, {3, 3, 0xc3}};
  for (const auto& each : kCases) {
    // The trace builds up in eax, so it must start empty.
    machine_.eax = 0;
    machine_.ecx = each.depth;
    machine_.edx = each.handlers_passed_by;
    EXPECT_EQ(Result("guarded"), each.trace);
  }
}

TEST_F(ScenarioTest, ADivisionFaultReachesTheRuntime) {
  // Besides the zero divisors, these are quotients that do not fit 32 bits: 0x700000000 / 7 is
  // 0x100000000, one too many, and INT32_MIN / -1 is one above INT32_MAX. INT64_MIN / -1 does not
  // even fit 64 bits, so widening the division is not enough to catch it.
  const struct {
    const char* scene;
    int64_t dividend, divisor;
  } kCases[] = {
      {"divide", 1, 0},
      {"divide", 0x700000000, 7},
      {"divide_signed", 1, 0},
      {"divide_signed", INT32_MIN, -1},
      {"divide_signed", INT32_MIN - 1LL, 1},
      {"divide_signed", INT64_MIN, -1},
      {"divide_signed", INT64_MIN, 1},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(testing::Message() << each.dividend << " / " << each.divisor);
    // The dividend is split over edx and eax: INT32_MIN - 1 becomes 0xffffffff and 0x7fffffff.
    machine_.eax = each.dividend;
    machine_.edx = each.dividend >> 32;
    machine_.ecx = each.divisor;
    ExpectStop(each.scene, Outcome::kDivideError);
  }
}

TEST_F(ScenarioTest, TrapsAndRefusedInstructionsStopOnlyWhereTheyAreReached) {
  ExpectStop("breakpoint", Outcome::kTrap, 2);
  ExpectStop("halt", Outcome::kTrap);
  ExpectStop("undefined", Outcome::kTrap);
  ExpectStop("refused_compare", Outcome::kUnsupported, 0, "cmp: segment gs");

  // One function shows both sides: ecx decides whether the refused instruction is reached, and its
  // mere presence does not keep the rest from running.
  machine_.ecx = 1;
  ExpectStop("refused_unless_zero", Outcome::kUnsupported, 2, "shrd: instruction");
  machine_.ecx = 0;
  EXPECT_EQ(Result("refused_unless_zero"), 7);
}

TEST_F(ScenarioTest, PrefixesThatNoOperandShowsStop) {
  const std::pair<const char*, const char*> kCases[] = {
      {"lods_through_fs", "lodsd: segment fs"},
      {"movs_through_fs", "movsb: segment fs"},
      {"cmps_through_gs", "cmpsb: segment gs"},
      {"xlat_through_fs", "xlatb: segment fs"},
      {"leave_a_word", "leave: operand-size prefix"},
      {"short_jump_to_a_word", "jmp: operand-size prefix"},
      {"branch_to_a_word", "je: operand-size prefix"},
      {"return_to_a_word", "ret: operand-size prefix"},
      {"return_to_a_word_popping", "ret: operand-size prefix"},
      {"call_a_word", "call: operand-size prefix"},
  };
  for (const auto& [scene, what] : kCases) ExpectStop(scene, Outcome::kUnsupported, 0, what);
}

TEST_F(ScenarioTest, TheTrapFlagStopsWhereItIsSet) {
  ExpectStop("trap_flag", Outcome::kUnsupported, 8, "popfd: trap flag");
  ExpectStop("trap_flag_in_a_word", Outcome::kUnsupported, 8, "popf: trap flag");
  EXPECT_EQ(Result("no_trap_flag"), 3u);
}

TEST_F(ScenarioTest, TheTimeStampComesFromTheRuntime) {
  const uint64_t before = __rdtsc();
  const uint32_t low = Result("read_time_stamp");
  // Result gives the low half; the high half is still in edx, and must be read before the machine
  // runs again.
  const uint64_t stamp = uint64_t{machine_.edx} << 32 | low;
  EXPECT_GT(stamp, before);
  EXPECT_LT(stamp, __rdtsc());
}

TEST_F(ScenarioTest, FunctionsAreEnteredByFallingThroughAndInTheMiddle) {
  EXPECT_EQ(Result("add_one_thrice"), 3);
  EXPECT_EQ(Result("enter_in_the_middle"), 3 + 30);
}

TEST_F(ScenarioTest, BlankingSparesWhatTheGameReadsOfItsCode) {
  // Proves that the code really is blanked, so the results below cannot come from bytes left in
  // place. The three choices must give 1, 11 and 21.
  EXPECT_EQ(At<uint8_t>(Address("backwards_switch")), kBlank);
  for (const uint32_t choice : {0, 1, 2}) {
    machine_.ecx = choice;
    EXPECT_EQ(Result("backwards_switch"), 10 * choice + 1);
  }
  EXPECT_EQ(Result("read_own_code"), 0x12345678);
}

}  // namespace

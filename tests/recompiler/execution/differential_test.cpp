// The processor is the oracle: the same machine code runs as it is and recompiled, from the same
// state, and must leave the same registers, memory, defined flags and x87 stack.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <string_view>

#include "recompiler/execution/batch.h"
#include "recompiler/execution/random_program.h"

namespace {

// popfd reaches every combination. But it assigns flags whether or not they are live, so a step
// that reads none gets them from an add, which shows whether the recompiler saw what it leaves
// alone.
void AddFlagsSetup(Batch& batch, const Step& step) {
  if (step.flags_read == 0) {
    return batch.AddWithWord("add [FLAGS], edx", {0x01, 0x15}, kFlagsWord);
  }
  batch.AddWithWord("push [FLAGS]", {0xff, 0x35}, kFlagsWord);
  batch.AddWithWord("and dword ptr [esp], ALL", {0x81, 0x24, 0x24}, kAllFlags);
  batch.Add("popfd", {0x9d});
}

void ExpectEveryStep(bool signalling_nans) {
  std::map<int, std::vector<State>> starts_by_fpu_depth;
  Batch batch;
  for (const Step& step : AllSteps()) {
    if ((std::string_view(step.family) == "X87SignallingNaNs") != signalling_nans) continue;
    std::vector<State>& starts = starts_by_fpu_depth[step.fpu_needs];
    if (starts.empty()) starts = BoundaryStates(step.fpu_needs);
    for (const bool live : {false, true}) {
      batch.BeginCase(std::string(step.text) + (live ? " (flags live)" : " (flags dead)"), starts);
      batch.BeginFunction(batch.NewLabel());
      AddFlagsSetup(batch, step);
      batch.Add(step);
      if (live) batch.AddFlagsStore(step.DefinedAfter(kAllFlags));
      batch.AddReturn();
    }
  }
  batch.ExpectSameBothWays();
}

// An x87 widens a float operand inside the arithmetic, so a signalling NaN there loses to the quiet
// one on the stack. An emulator that widens it first, as a load does, gives the float's.
bool QuietNaNOnTheStackWins() {
  const auto signalling = std::bit_cast<float>(0xffa00001u);
  long double value = std::numeric_limits<long double>::quiet_NaN();
  asm("fadds %1; fnclex" : "+t"(value) : "m"(signalling));
  return !std::signbit(value);
}

TEST(DifferentialTest, EveryStepWithItsFlagsLiveAndDead) { ExpectEveryStep(false); }

TEST(DifferentialTest, SignallingNaNOperandsAsAnX87TakesThem) {
  if (!QuietNaNOnTheStackWins()) GTEST_SKIP() << "this processor quiets a float before arithmetic";
  ExpectEveryStep(true);
}

// For a longer search, HALVORN_RANDOM_BATCHES says how many batches of seeds to try, and
// HALVORN_RANDOM_SEED the first seed.
TEST(DifferentialTest, RandomPrograms) {
  constexpr uint32_t kSeedsPerBatch = 500;
  constexpr int kStartsPerProgram = 24;
  const char* const wanted = std::getenv("HALVORN_RANDOM_BATCHES");
  const char* const offset = std::getenv("HALVORN_RANDOM_SEED");
  const uint32_t begin = offset ? std::stoul(offset) : 0;
  const uint32_t end = begin + kSeedsPerBatch * (wanted ? std::stoi(wanted) : 1);

  for (uint32_t first = begin; first < end && !HasFailure(); first += kSeedsPerBatch) {
    std::deque<std::array<State, kStartsPerProgram>> starts;
    Batch batch;
    for (uint32_t seed = first; seed < first + kSeedsPerBatch; ++seed) {
      std::mt19937 random(seed);
      const int fpu_depth = static_cast<int>(random() % (kFpuRegisters + 1));
      for (State& start : starts.emplace_back()) start = RandomState(random, fpu_depth);
      batch.BeginCase("seed " + std::to_string(seed), starts.back());
      AddRandomProgram(batch, random, fpu_depth);
    }
    batch.ExpectSameBothWays();
  }
}

}  // namespace

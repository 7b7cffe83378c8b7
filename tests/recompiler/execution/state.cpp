/*
 * Builds starting states, runs one piece of code from a state in two ways, and brings both results
 * into one form that can be compared bit for bit. MakeState fills the registers, the memory and
 * the x87 stack from a function that supplies values, so boundary pairs and random states share
 * one layout. Both runs load the same fixed workspace before they start and copy it out
 * afterwards, so they must follow one another, never overlap. Tabulate turns a start and its two
 * results into rows that line up by index.
 */
#include "recompiler/execution/state.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>

#include "runtime/game_memory.h"

extern "C" {
// RunOnProcessor hands the state over in the processor_ variables: it fills them before this call
// and reads the results from them after it.
void CallOriginal(uint32_t address);
extern const uint8_t original_returns_here[];
extern std::array<uint32_t, 8> processor_registers;
extern uint32_t processor_eflags;
extern FpuImage processor_fpu;
}

// The macros are written out by hand, so the struct must agree with them: 32 words take 128 bytes,
// real80 takes 12 and real32 takes 4, which puts real64 at 144. A compiler with a 16-byte long
// double stops here.
static_assert(WORKSPACE_WORDS + offsetof(Workspace, real80) == WORKSPACE_REAL80 &&
              WORKSPACE_WORDS + offsetof(Workspace, real32) == WORKSPACE_REAL32 &&
              WORKSPACE_WORDS + offsetof(Workspace, real64) == WORKSPACE_REAL64);

namespace {

constexpr int kEsp = 4;
constexpr uint32_t kDirectionFlag = 0x400;
constexpr uint32_t kIdFlag = 0x200000;

using Limits = std::numeric_limits<long double>;

// The two halves of a row have nothing to do with each other; each step looks at the one it needs.
struct Value {
  uint32_t integer;
  long double real;
};

constexpr Value kBoundaries[] = {
    {0, 0.0L},
    {1, -0.0L},
    {0xf, 1},
    {0x10, -1},
    {0x7f, 2.5L},
    {0x80, -32768.5L},
    {0xff, 1.0L / 3},
    {0x100, 2147483647.5L},
    {0x7fff, 0x1p63L},
    {0x8000, 1e-42L},
    {0xffff, 1e300L},
    {0x7fffffff, Limits::denorm_min()},
    {0x80000000, Limits::max()},
    {0xffff8080, -Limits::infinity()},
    {0xffffffff, Limits::quiet_NaN()},
};

// 64, 53 and 24 bits of precision, and the four ways of rounding.
constexpr uint32_t kControlWords[] = {0x37f, 0x27f, 0x07f, 0x67f, 0xb7f, 0xc7f};

template <typename T, size_t kCount>
const T& Pick(std::mt19937& random, const T (&choices)[kCount]) {
  return choices[random() % kCount];
}

// One draw in four takes a boundary row. Otherwise the real follows from the integer read as
// signed, so it stays within about 307 of zero.
Value RandomValue(std::mt19937& random) {
  if (random() % 4 == 0) return Pick(random, kBoundaries);
  const uint32_t integer = random();
  return {integer, static_cast<int32_t>(integer) / 7e6L};
}

// `choose(first_side)` gives the value for a place on the one side or on the other.
template <typename Choose>
State MakeState(std::mt19937& random, int fpu_depth, Choose choose) {
  State state{.eflags = random() & kDirectionFlag};
  // In register order: eax, ebx and esi take the first side, the others the second.
  constexpr bool kFirstSide[] = {true, false, false, true, false, false, true, false};
  for (size_t i = 0; i < state.registers.size(); ++i) {
    state.registers[i] = choose(kFirstSide[i]).integer;
  }
  // This replaces the value chosen in the loop. The stack words end the workspace, so pushes from
  // here fill them from the last one down and stay inside the compared memory.
  state.registers[kEsp] = WORKSPACE_WORDS + sizeof(Workspace);

  Workspace& memory = state.memory;
  for (size_t i = 0; i < std::size(memory.words); ++i) memory.words[i] = choose(i % 3 != 1).integer;
  memory.real80 = choose(false).real;
  memory.real32 = static_cast<float>(choose(false).real);
  memory.real64 = static_cast<double>(choose(false).real);
  memory.flags = random();

  // The top of the stack may be any of the eight slots, so a result cannot depend on a fixed one.
  RcCpu cpu{.ftop = random() % 8,
            .fdepth = static_cast<uint32_t>(fpu_depth),
            .fcw = Pick(random, kControlWords)};
  // Only st(0) takes the first side. The index wraps: with ftop 6 and a depth of 3, slots 6, 7 and
  // 0 are filled.
  for (int i = 0; i < fpu_depth; ++i) cpu.st[(cpu.ftop + i) % 8] = choose(i == 0).real;
  state.fpu = PackFpu(cpu);
  return state;
}

// Steps that define the condition bits copy them into a register.
FpuImage DefinedPart(RcCpu cpu) {
  // The parameter is a copy, so the caller's condition bits survive.
  cpu.fcc = 0;
  return PackFpu(cpu);
}

struct Row {
  std::string name, value;
};

// Most significant byte first.
template <typename T>
std::string HexBytes(const T& value) {
  std::ostringstream text;
  const auto bytes = std::as_bytes(std::span(&value, 1));
  for (size_t i = bytes.size(); i-- > 0;) {
    text << std::hex << std::setfill('0') << std::setw(2) << static_cast<int>(bytes[i]);
  }
  return text.str();
}

// The number and order of rows do not depend on the values, which lets Tabulate pair them by
// index.
std::vector<Row> Rows(const State& state) {
  std::vector<Row> rows = {{"eflags", HexBytes(state.eflags)},
                           {"x87 control", HexBytes(state.fpu.environment.control)},
                           {"x87 status", HexBytes(state.fpu.environment.status)},
                           {"x87 tags", HexBytes(state.fpu.environment.tags)}};
  for (size_t i = 0; i < std::size(state.fpu.stack); ++i) {
    rows.push_back({"st" + std::to_string(i), HexBytes(state.fpu.stack[i])});
  }
  for (size_t i = 0; i < state.registers.size(); ++i) {
    rows.push_back({kRegisterNames[i], HexBytes(state.registers[i])});
  }
  for (uint32_t offset = 0; offset < sizeof(Workspace); offset += sizeof(uint32_t)) {
    // The label is the address in the live workspace, but the value comes from the state's own
    // copy.
    rows.push_back({HexBytes(WORKSPACE_WORDS + offset),
                    HexBytes(At<uint32_t>(AddressOf(&state.memory) + offset))});
  }
  return rows;
}

}  // namespace

std::vector<State> BoundaryStates(int fpu_depth) {
  constexpr int kRandomStates = 30;
  // The default seed makes the states the same in each run: 15 times 15 pairs, then 30 random
  // ones, 255 in all.
  std::mt19937 random;
  std::vector<State> states;
  for (const Value& first : kBoundaries) {
    for (const Value& second : kBoundaries) {
      states.push_back(
          MakeState(random, fpu_depth, [&](bool side) { return side ? first : second; }));
    }
  }
  for (int i = 0; i < kRandomStates; ++i) states.push_back(RandomState(random, fpu_depth));
  return states;
}

State RandomState(std::mt19937& random, int fpu_depth) {
  return MakeState(random, fpu_depth, [&](bool) { return RandomValue(random); });
}

State RunOnProcessor(uint32_t address, const State& start) {
  At<Workspace>(WORKSPACE_WORDS) = start.memory;
  processor_registers = start.registers;
  processor_eflags = start.eflags;
  processor_fpu = start.fpu;

  CallOriginal(address);

  RcCpu cpu{};
  // Unpacking and packing again gives the image the same form as the one RunRecompiled builds.
  UnpackFpu(processor_fpu, cpu);
  return {processor_registers, processor_eflags & (kDirectionFlag | kIdFlag), DefinedPart(cpu),
          At<Workspace>(WORKSPACE_WORDS)};
}

State RunRecompiled(Machine& machine, uint32_t address, const State& start, Outcome& outcome) {
  RcCpu& cpu = machine;
  At<Workspace>(WORKSPACE_WORDS) = start.memory;
  // This relies on RcCpu beginning with the eight registers in the order of kRegisterNames.
  std::memcpy(&cpu, start.registers.data(), sizeof start.registers);
  cpu.df = (start.eflags & kDirectionFlag) != 0;
  // The ID flag stays at its own bit in pad, while df is 0 or 1. The result puts them together
  // again: df 1 and pad 0 give 0x400.
  cpu.pad = start.eflags & kIdFlag;
  UnpackFpu(start.fpu, cpu);

  outcome = machine.Run(address, AddressOf(original_returns_here));

  return {{cpu.eax, cpu.ecx, cpu.edx, cpu.ebx, cpu.esp, cpu.ebp, cpu.esi, cpu.edi},
          cpu.df * kDirectionFlag | cpu.pad,
          DefinedPart(cpu),
          At<Workspace>(WORKSPACE_WORDS)};
}

// Bit for bit: to `==` a NaN differs from itself and -0 equals 0.
bool operator==(const State& left, const State& right) {
  return std::ranges::equal(std::as_bytes(std::span(&left, 1)),
                            std::as_bytes(std::span(&right, 1)));
}

std::string Tabulate(const State& start, const State& expected, const State& actual) {
  const auto before = Rows(start);
  const auto processor = Rows(expected);
  const auto recompiled = Rows(actual);
  std::ostringstream table;
  // The width holds for one cell only, so it is set again for each.
  const auto line = [&](const auto&... cells) { ((table << std::setw(22) << cells), ...) << '\n'; };
  line("", "start", "processor", "recompiled");
  for (size_t i = 0; i < before.size(); ++i) {
    line(before[i].name, before[i].value, processor[i].value, recompiled[i].value,
         processor[i].value == recompiled[i].value ? "" : "<- differs");
  }
  return table.str();
}

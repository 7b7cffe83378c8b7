/*
 * Writes random programs that are well defined by construction: the generator tracks which flags
 * are defined and how deep the x87 stack is, and picks steps that fit. A program begins as one
 * promised function in a queue. Writing a function can promise more, for calls and for jumps that
 * carry on elsewhere, and the queue is worked off until it is empty. Nesting passes on to promised
 * functions and has a limit, which keeps the program finite.
 */
#include "recompiler/execution/random_program.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

using Label = Batch::Label;

constexpr int kDeepestNesting = 3;
// Number 4 is esp, which must stay out: these registers get overwritten, and the stack has to
// survive. The numbers are or'ed into opcodes as they stand.
constexpr uint8_t kFreeRegisters[] = {0, 1, 2, 3, 5, 6, 7};

// Steps come in runs from one of these groups; a family that is named twice comes twice as often.
const std::vector<std::string_view> kIntegerFamilies = {"Moves",      "Moves",
                                                        "Transfers",  "Stack",
                                                        "Arithmetic", "Arithmetic",
                                                        "Logic",      "Shifts",
                                                        "Rotates",    "Products",
                                                        "Compares",   "Conditions",
                                                        "Conditions", "ComparesWithJumps",
                                                        "Strings",    "ComputedAddresses"};
const std::vector<std::string_view> kFpuFamilies = {"X87Transfers", "X87Transfers", "X87Arithmetic",
                                                    "X87Arithmetic", "X87State"};

const std::vector<const Step*>& Family(std::string_view name) {
  // Built on first use, with pointers to the catalogue's steps, which therefore must stay where
  // they are. A family name that no step has throws in at().
  static const auto families = [] {
    std::map<std::string_view, std::vector<const Step*>> by_name;
    for (const Step& step : AllSteps()) by_name[step.family].push_back(&step);
    return by_name;
  }();
  return families.at(name);
}

class Generator {
 public:
  Generator(Batch& batch, std::mt19937& random) : batch_(batch), random_(random) {}

  void AddProgram(int fpu_depth) {
    Promise({.fpu_on_entry = fpu_depth, .fpu_on_exit = Below(kFpuRegisters + 1)});
    // AddFunction holds a reference to the front while it promises more functions. Appending to a
    // deque leaves that reference valid, which a vector would not, and the pop waits until the
    // function is written.
    for (; !promised_.empty(); promised_.pop_front()) AddFunction(promised_.front());
  }

 private:
  // A function that something calls or jumps to, and that is written later.
  struct Function {
    int nesting = 0;
    int fpu_on_entry, fpu_on_exit;
    bool pops_argument = false;
    Label label;
  };

  // What holds on every path to the place that is being written.
  struct Known {
    uint32_t flags;
    int fpu_depth;
  };

  // Each choice draws from the caller's engine, so adding, removing or reordering draws changes
  // the program that a seed stands for. The limit must not be zero.
  int Below(size_t limit) { return static_cast<int>(random_() % limit); }
  bool OneIn(int chances) { return Below(chances) == 0; }
  const auto& Pick(const auto& choices) { return choices[Below(std::size(choices))]; }

  Label Promise(Function function) {
    function.label = batch_.NewLabel();
    return promised_.emplace_back(function).label;
  }

  // Flags survive neither a call nor a jump into another function.
  void AddFunction(const Function& function) {
    batch_.BeginFunction(function.label);
    known_ = {.flags = 0, .fpu_depth = function.fpu_on_entry};
    nesting_ = function.nesting;
    AddBlock();
    if (nesting_ < kDeepestNesting && OneIn(3)) {
      // The taken branch finishes in a promised function of its own, while the code that follows
      // finishes here. Both must end at the same x87 depth.
      AddBranch(PromiseRestOf(function));
      AddBlock();
    }
    if (nesting_ < kDeepestNesting && OneIn(6)) return AddJump(PromiseRestOf(function));
    BringFpuTo(function.fpu_on_exit);
    // Only flags defined on all paths to here are stored; others could differ between the two ways
    // without either being wrong.
    if (OneIn(2)) batch_.AddFlagsStore(known_.flags);
    if (function.pops_argument) return batch_.Add("ret 4", {0xc2, 4, 0});
    batch_.AddReturn();
  }

  // The copy keeps the exit depth and the argument to pop, so whichever piece returns does what
  // the caller counts on. Only the entry depth changes, to the depth here.
  Label PromiseRestOf(Function function) {
    function.nesting += 1;
    function.fpu_on_entry = known_.fpu_depth;
    return Promise(function);
  }

  void AddBlock() {
    constexpr void (Generator::*kConstructs[])() = {
        &Generator::AddIf,   &Generator::AddIf,        &Generator::AddIfElse,
        &Generator::AddLoop, &Generator::AddSwitch,    &Generator::AddCall,
        &Generator::AddCall, &Generator::AddPushAndPop};
    for (int count = 1 + Below(nesting_ == 0 ? 6 : 3); count > 0; --count) {
      // The chance of a construct falls from 1 in 2 at nesting 0 to 1 in 4 at nesting 2, and is
      // nil at the limit.
      if (nesting_ < kDeepestNesting && OneIn(nesting_ + 2)) {
        ++nesting_;
        (this->*Pick(kConstructs))();
        --nesting_;
      } else {
        const auto& families = OneIn(3) ? kFpuFamilies : kIntegerFamilies;
        for (int run = 1 + Below(5); run > 0; --run) AddStep(Pick(families));
      }
    }
  }

  bool Fits(const Step& step) const {
    // A step fits when the flags it reads are all defined, the x87 values it needs are there, and
    // its pushes have room. On a full stack, a step that needs room for one is refused.
    return (step.flags_read & ~known_.flags) == 0 && step.fpu_needs <= known_.fpu_depth &&
           step.fpu_room <= kFpuRegisters - known_.fpu_depth;
  }

  void Add(const Step& step) {
    batch_.Add(step);
    known_ = {step.DefinedAfter(known_.flags), known_.fpu_depth + step.fpu_pushes};
  }

  // Adds nothing when a few draws find no step that fits.
  void AddStep(std::string_view family) {
    for (int draws = 0; draws < 8; ++draws) {
      if (const Step& step = *Pick(Family(family)); Fits(step)) return Add(step);
    }
  }

  // Takes only steps that move the depth by one towards the goal, so it cannot overshoot: from 2
  // to 4 it takes two pushes. Draws are unlimited, so the x87 families must offer a fitting push
  // or pop at each depth on the way.
  void BringFpuTo(int depth) {
    while (known_.fpu_depth != depth) {
      const Step& step = *Pick(Family(Pick(kFpuFamilies)));
      if (Fits(step) && step.fpu_pushes == (depth > known_.fpu_depth ? 1 : -1)) Add(step);
    }
  }

  void AddJump(Label target) { batch_.AddTransfer("jmp", {0xe9}, target); }

  // Up to three moves may stand between a compare and the jump that it is fused with.
  void AddBranch(Label target) {
    const Step& branch = *Pick(Family("Branches"));
    if (!Fits(branch) || OneIn(3)) {
      AddStep("Compares");
      // Below(5) gives zero to four, so a program can also go one past that limit.
      for (int moves = OneIn(2) ? 0 : Below(5); moves > 0; --moves) AddStep("Moves");
    }
    // The step's own 32-bit operand is cut off, because AddTransfer appends one that leads to the
    // target.
    batch_.AddTransfer(branch.text, {branch.code_begin, branch.code_end - sizeof(uint32_t)},
                       target);
  }

  // One of several paths from `fork`; returns the flags that it leaves defined.
  uint32_t AddArm(Known fork, int fpu_at_join) {
    known_ = fork;
    AddBlock();
    BringFpuTo(fpu_at_join);
    return known_.flags;
  }

  void AddIf() {
    const Label join = batch_.NewLabel();
    AddBranch(join);
    // Taken after the branch is written, since a compare put before it may have changed which
    // flags are defined.
    const Known fork = known_;
    // The jump arrives with the fork's flags and the fall-through with the arm's, so only flags in
    // both sets are known at the join. The arm returns to the fork's x87 depth for the same
    // reason.
    known_.flags = AddArm(fork, fork.fpu_depth) & fork.flags;
    batch_.Place(join);
  }

  // The arms begin at the labels, and the code before them has jumped to all but the first.
  void AddArms(const std::vector<Label>& arms) {
    const Known fork = known_;
    const Label join = batch_.NewLabel();
    // Starts from all flags, and each arm takes away what it leaves undefined. The common depth is
    // the fork's, one less or one more, kept in range: at depth 0, a draw of -1 stays 0.
    Known joined = {kAllFlags, std::clamp(fork.fpu_depth + Below(3) - 1, 0, kFpuRegisters)};
    for (const Label arm : arms) {
      batch_.Place(arm);
      joined.flags &= AddArm(fork, joined.fpu_depth);
      // The last arm falls through into the join.
      if (arm != arms.back()) AddJump(join);
    }
    batch_.Place(join);
    known_ = joined;
  }

  void AddIfElse() {
    const Label otherwise = batch_.NewLabel();
    AddBranch(otherwise);
    AddArms({batch_.NewLabel(), otherwise});
  }

  void AddSwitch() {
    const uint8_t index = Pick(kFreeRegisters);
    const std::string name = kRegisterNames[index];
    const Label table = batch_.NewLabel();
    const std::vector<Label> arms = {batch_.NewLabel(), batch_.NewLabel(), batch_.NewLabel()};
    // Keeps the index within the four table entries, whatever the register held.
    batch_.Add("and " + name + ", 3", {0x83, static_cast<uint8_t>(0xe0 | index), 3});
    known_.flags = kAllFlags & ~kAdjustFlag;
    // The last byte selects index * 4 plus a 32-bit address: for ebx, number 3, it is 0x85 | 0x18
    // = 0x9d.
    batch_.AddWithAddress("jmp by " + name + " through",
                          {0xff, 0x24, static_cast<uint8_t>(0x85 | index << 3)}, table);
    batch_.Place(table);
    // Values 0 and 3 share arm 1, so the table has a duplicate and is not in the order of the
    // arms.
    for (const int arm : {1, 0, 2, 1}) batch_.AddWithAddress(".long", {}, arms[arm]);
    AddArms(arms);
  }

  // dec defines every flag but the carry, which thus lives across the jump back.
  void AddLoop() {
    const Label head = batch_.NewLabel();
    const Known entry = known_;
    batch_.Add("push 3", {0x6a, 3});
    batch_.Place(head);
    // The body was written on the entry's knowledge, which must hold again after the jump back. If
    // carry was defined on entry and the body loses it, a compare is asked for to define it; dec
    // sees to the rest. The body must also leave esp as it was, or dec would miss the counter.
    if (entry.flags & ~AddArm(entry, entry.fpu_depth) & kCarryFlag) AddStep("Compares");
    batch_.Add("dec dword ptr [esp]", {0xff, 0x0c, 0x24});
    known_.flags |= kAllFlags & ~kCarryFlag;
    batch_.AddTransfer("jnz", {0x0f, 0x85}, head);
    AddPop();
  }

  void AddCall() {
    // Each call promises a new function, so there is no recursion. The callee inherits the nesting
    // that AddBlock has already raised.
    const Function callee = {.nesting = nesting_,
                             .fpu_on_entry = known_.fpu_depth,
                             .fpu_on_exit = Below(kFpuRegisters + 1),
                             .pops_argument = OneIn(3)};
    if (callee.pops_argument) AddPush();
    if (OneIn(3)) {
      const uint8_t pointer = Pick(kFreeRegisters);
      const std::string name = kRegisterNames[pointer];
      batch_.AddWithAddress("mov " + name + ",", {static_cast<uint8_t>(0xb8 | pointer)},
                            Promise(callee));
      batch_.Add("call " + name, {0xff, static_cast<uint8_t>(0xd0 | pointer)});
    } else {
      batch_.AddTransfer("call", {0xe8}, Promise(callee));
    }
    // What the code after the call may rely on is what the callee promised, although its body is
    // not written yet.
    known_ = {.flags = 0, .fpu_depth = callee.fpu_on_exit};
  }

  void AddPushAndPop() {
    // Push and pop draw their registers separately, so a value can come back in another register.
    AddPush();
    AddBlock();
    AddPop();
  }

  void AddPush() { AddWithAnyRegister("push ", 0x50); }
  void AddPop() { AddWithAnyRegister("pop ", 0x58); }

  void AddWithAnyRegister(const std::string& mnemonic, uint8_t opcode) {
    const uint8_t number = Pick(kFreeRegisters);
    batch_.Add(mnemonic + kRegisterNames[number], {static_cast<uint8_t>(opcode | number)});
  }

  Batch& batch_;
  std::mt19937& random_;
  std::deque<Function> promised_;
  Known known_{};
  int nesting_ = 0;
};

}  // namespace

void AddRandomProgram(Batch& batch, std::mt19937& random, int fpu_depth) {
  Generator(batch, random).AddProgram(fpu_depth);
}

#include "game/functions.h"

#include <algorithm>

namespace {

constexpr uint8_t kNop = 0x90;
constexpr uint8_t kShortBranch = 0x70;
constexpr uint8_t kNearBranch = 0x80;
// Mostly equal and not equal, then the signed orders, then the unsigned.
constexpr uint8_t kConditions[] = {4, 4, 4, 4, 5, 5, 5, 0xC, 0xD, 0xE, 0xF, 2, 3, 6, 7};
constexpr uint32_t kExceptionMagic = 0x19930520;

// Most functions are small, and a few very large ones hold much of the code.
struct SizeClass {
  uint32_t weight;
  uint32_t most_statements;
};
constexpr SizeClass kSizeClasses[] = {{400, 6}, {400, 24}, {170, 80}, {28, 300}, {2, 1500}};

struct Switch {
  Label jump_table;
  Label index_table;
  std::vector<Label> cases;
  // 0 without an index table.
  uint32_t index_count = 0;
};

class FunctionWriter {
 public:
  FunctionWriter(Program& program, size_t index)
      : program_(program),
        dice_(program.dice),
        code_(program.code),
        index_(index),
        statements_left_(dice_.Between(1, dice_.Weighted(kSizeClasses).most_statements)),
        has_frame_record_(statements_left_ > 8 && dice_.Chance(25)),
        floating_point_(dice_.Chance(25)),
        variables_{has_frame_record_ || dice_.Chance(30), program.globals} {}

  void Write() {
    code_.Align(16, kNop).Place(program_.functions[index_]);
    Prolog();
    while (statements_left_ > 0) Statement();
    code_.Place(exit_);
    Epilog();
    if (has_frame_record_) ExceptionHandling();
    for (const Switch& tables : switches_) SwitchTables(tables);
  }

 private:
  void Prolog() {
    if (variables_.frame_pointer) code_.Hex("55 8B EC");  // push ebp; mov ebp, esp
    if (has_frame_record_) {
      code_.Hex("6A FF 68").Address(handler_stub_);            // push -1; push stub
      code_.Hex("64 A1 00 00 00 00 50 64 89 25 00 00 00 00");  // link the record at fs:[0]
    }
    code_.Hex("83 EC 60 53 56 57 8B F1");  // sub esp; push ebx, esi, edi; mov esi, ecx
  }

  void Epilog() {
    if (has_frame_record_) code_.Hex("8B 4D F4 64 89 0D 00 00 00 00");  // unlink the record
    code_.Hex("5F 5E 5B");
    code_.Hex(variables_.frame_pointer ? "8B E5 5D" : "83 C4 60");
    code_.Hex(index_ % 2 == 0 ? "C3" : "C2 04 00");
  }

  void Statement() {
    struct Kind {
      uint32_t weight;
      void (FunctionWriter::*write)();
    };
    static constexpr Kind kKinds[] = {
        {600, &FunctionWriter::Compute},    {160, &FunctionWriter::Call},
        {90, &FunctionWriter::ShortIf},     {60, &FunctionWriter::IfElse},
        {25, &FunctionWriter::Loop},        {30, &FunctionWriter::EarlyExit},
        {15, &FunctionWriter::EarlyReturn}, {4, &FunctionWriter::SwitchStatement},
    };
    if (statements_left_ > 0) --statements_left_;
    (this->*dice_.Weighted(kKinds).write)();
  }

  void Block() {
    Compute();
    for (uint32_t n = dice_.Below(6); n > 0 && statements_left_ > 0; --n) Statement();
  }

  void Put(Idiom kind) { WriteIdiom(kind, variables_, dice_, code_); }

  void Compute() {
    Put(floating_point_ && dice_.Chance(50) ? Idiom::FloatingPoint : Idiom::Integer);
  }

  void Call() {
    const uint32_t arguments = dice_.Below(4);
    for (uint32_t n = 0; n < arguments; ++n) Put(Idiom::Argument);
    if (dice_.Chance(1)) code_.Hex("68").Address(dice_.OneOf(program_.functions));  // a callback

    if (dice_.Chance(15)) {
      code_.Hex("8B 01 FF 50").Byte(dice_.Below(24) * 4);  // through the vtable of ecx
    } else if (dice_.Chance(5)) {
      code_.Hex("FF 15").Dword(dice_.OneOf(program_.import_slots));
    } else if (arguments == 0 || dice_.Chance(60)) {
      code_.Hex("8B CE E8").Near(Callee());  // a method of the same object
    } else {
      code_.Hex("E8").Near(Callee()).Hex("83 C4").Byte(arguments * 4);
    }
  }

  // A neighbour from the same source file, or one of the library's at the end of the program.
  const Label& Callee() {
    const size_t count = program_.functions.size();
    const size_t distance = dice_.Below(dice_.Between(1, 200));
    const size_t callee = dice_.Chance(50) ? index_ + 1 + distance : count - 1 - distance % count;
    return program_.functions[callee % count];
  }

  void Branch(const Label& target) {
    Put(Idiom::Comparison);
    code_.Hex("0F").Byte(kNearBranch + dice_.OneOf(kConditions)).Near(target);
  }

  // Writes the branch, and returns the label that must follow within three idioms.
  Label ShortBranch() {
    Label target;
    Put(Idiom::Comparison);
    // A store scheduled between the comparison and its use.
    if (dice_.Chance(20)) code_.Hex("89 46 04");
    code_.Byte(kShortBranch + dice_.OneOf(kConditions)).Short(target);
    return target;
  }

  void ShortIf() {
    const Label end = ShortBranch();
    for (uint32_t n = dice_.Between(1, 3); n > 0; --n) Compute();
    code_.Place(end);
  }

  void IfElse() {
    const Label otherwise;
    const Label end;
    Branch(otherwise);
    Block();
    code_.Hex("E9").Near(end).Place(otherwise);
    Block();
    code_.Place(end);
  }

  void Loop() {
    const Label top = code_.LabelHere();
    Block();
    Branch(top);
  }

  void EarlyExit() { Branch(exit_); }

  void EarlyReturn() {
    const Label rest = ShortBranch();
    code_.Hex("33 C0");
    Epilog();
    code_.Place(rest);
  }

  void SwitchStatement() {
    Switch tables;
    tables.cases.resize(dice_.Between(4, 14));
    const Label end;
    if (dice_.Chance(35)) tables.index_count = dice_.Between(20, 120);
    const size_t range = std::max<size_t>(tables.index_count, tables.cases.size());

    code_.Hex("8B 46 08 83 F8").Byte(range - 1).Hex("0F 87").Near(end);  // cmp eax; ja
    if (tables.index_count != 0) {
      code_.Hex("33 C9 8A 88").Address(tables.index_table);  // ecx = indices[eax]
      code_.Hex("FF 24 8D").Address(tables.jump_table);
    } else {
      code_.Hex("FF 24 85").Address(tables.jump_table);
    }
    for (const Label& label : tables.cases) {
      code_.Place(label);
      Block();
      if (dice_.Chance(85)) code_.Hex("E9").Near(end);
    }
    code_.Place(end);
    switches_.push_back(tables);
  }

  // The tables lie in the code, right after their function.
  void SwitchTables(const Switch& tables) {
    code_.Align(4, kNop).Place(tables.jump_table);
    for (const Label& label : tables.cases) code_.Address(label);
    code_.Place(tables.index_table);
    for (uint32_t i = 0; i < tables.index_count; ++i) code_.Byte(i % tables.cases.size());
  }

  // Every function with a frame record has a destructor to run while unwinding; a few also catch.
  void ExceptionHandling() {
    const bool catches = dice_.Chance(15);
    const Label try_blocks = catches ? TryBlock(CatchHandler()) : exit_;

    const Label unwind = code_.LabelHere();
    code_.Hex("8D 4D E0 E9").Near(Callee());  // lea ecx, object; jmp destructor

    Section& records = program_.constants;
    const Label unwind_map = records.LabelHere();
    records.Dword(-1).Address(unwind);
    const Label function_record = records.LabelHere();
    records.Dword(kExceptionMagic).Dword(1).Address(unwind_map);
    if (catches) {
      records.Dword(1).Address(try_blocks);
    } else {
      records.Dword(0).Dword(0);
    }
    records.Dword(0).Dword(0);

    code_.Place(handler_stub_);
    code_.Hex("B8").Address(function_record).Hex("E9").Near(program_.frame_handler);
  }

  // The handler returns its continuation, which nothing else leads to.
  Label CatchHandler() {
    const Label continuation;
    Label handler = code_.LabelHere();
    Call();
    code_.Hex("B8").Address(continuation).Hex("C3").Place(continuation);
    Compute();
    code_.Hex("E9").Near(exit_);
    return handler;
  }

  Label TryBlock(const Label& handler) {
    Section& records = program_.constants;
    const Label catches = records.LabelHere();
    records.Dword(0).Dword(0).Dword(0).Address(handler);  // catch (...)
    Label try_block = records.LabelHere();
    records.Dword(0).Dword(0).Dword(1).Dword(1).Address(catches);  // three states, one catch
    return try_block;
  }

  Program& program_;
  Dice& dice_;
  Section& code_;
  size_t index_;
  uint32_t statements_left_;
  bool has_frame_record_;
  bool floating_point_;
  Variables variables_;
  Label exit_;
  Label handler_stub_;
  std::vector<Switch> switches_;
};

}  // namespace

void WriteFunction(Program& program, size_t index) { FunctionWriter(program, index).Write(); }

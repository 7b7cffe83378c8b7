// Integer arithmetic and logic. The general form puts the operands in t0 and t1 and the result in
// t2, and computes the live flags from those. When no flag is live, which is most of the time, the
// instruction is a plain C assignment.

#include "recompiler/emit/translate.h"

namespace rc {
namespace {

constexpr std::string_view kHalfCarry = "(((t0 ^ t1 ^ t2) >> 4) & 1)";

constexpr FlagTexts AddFlags(std::string_view carry) {
  return WithResultFlags(
      {.cf = carry, .af = kHalfCarry, .of = "((((t0 ^ t2) & (t1 ^ t2)) >> $top) & 1)"});
}
constexpr FlagTexts SubtractFlags(std::string_view borrow) {
  return WithResultFlags(
      {.cf = borrow, .af = kHalfCarry, .of = "((((t0 ^ t1) & (t0 ^ t2)) >> $top) & 1)"});
}
constexpr FlagTexts StepFlags(std::string_view overflow) {
  return WithResultFlags({.af = "(((t0 ^ 1u ^ t2) >> 4) & 1)", .of = overflow});
}
constexpr FlagTexts kLogicFlags = WithResultFlags({.cf = "0", .af = "0", .of = "0"});
constexpr FlagTexts kNegateFlags =
    WithResultFlags({.cf = "(t0 != 0)", .af = "(((t0 ^ t2) >> 4) & 1)", .of = "(t0 == $signbit)"});

struct Operation;
using Translator = void (*)(FunctionEmitter&, const Insn&, const Operation&);

struct Operation {
  Mnemonic mnemonic;
  Translator translate;
  std::string_view c_operator;
  FlagTexts flags;
};

bool IsCompare(const Insn& insn) { return IsOneOf(insn.mnemonic, {"cmp", "test"}); }
bool IsSelfXor(const Insn& insn) {
  const Operand& first = insn.operands[0];
  return insn.mnemonic == "xor" && first.IsRegister() && first.reg == insn.operands[1].reg;
}

std::string Flags(const FunctionEmitter& emitter, const Insn& insn, const FlagTexts& texts) {
  return FlagAssignments(emitter.LiveFlags(), texts, insn.operands[0].size);
}

// What ends the general form: the write of t2, which a compare does without.
std::string Store(const Insn& insn) {
  return IsCompare(insn) ? "" : ' ' + OperandWriteText(insn.operands[0], "t2");
}

void AssignPlainly(FunctionEmitter& emitter, const Operand& destination,
                   std::string_view c_operator, std::string_view source) {
  std::string value = Format("(%s %s %s)", OperandReadText(destination), c_operator, source);
  if (destination.size != 4 && (c_operator == "+" || c_operator == "-")) {
    value = Format(Sized("(%s & $mask)", destination.size), value);
  }
  emitter.statements.Add(OperandWriteText(destination, value));
}

// False when the instruction needs its general form.
bool TranslateWithoutFlags(FunctionEmitter& emitter, const Insn& insn, const Operation& operation) {
  const Operand& first = insn.operands[0];
  const Operand& second = insn.operands[1];
  if (emitter.fused_compares[emitter.position]) {
    // The texts come first: a refused operand must leave nothing pending for the jump.
    FusedCompare compare{insn.mnemonic == "test", first.size, OperandReadText(first),
                         OperandReadText(second)};
    emitter.fused_pending = std::move(compare);
    return true;
  }
  if (emitter.LiveFlags()) return false;
  // A compare of memory may be there for the fault that the read can raise.
  if (IsCompare(insn)) return !first.IsMemory() && !second.IsMemory();

  if (IsSelfXor(insn)) {
    emitter.statements.Add(OperandWriteText(first, "0u"));
  } else {
    AssignPlainly(emitter, first, operation.c_operator, OperandReadText(second));
  }
  return true;
}

void AddOrSubtract(FunctionEmitter& emitter, const Insn& insn, const Operation& operation) {
  if (TranslateWithoutFlags(emitter, insn, operation)) return;
  emitter.statements.Add(
      Sized("t0 = %s; t1 = %s; t2 = (t0 %s t1) & $mask; %s%s", insn.operands[0].size),
      OperandReadText(insn.operands[0]), OperandReadText(insn.operands[1]), operation.c_operator,
      Flags(emitter, insn, operation.flags), Store(insn));
}

void AddOrSubtractWithCarry(FunctionEmitter& emitter, const Insn& insn,
                            const Operation& operation) {
  emitter.statements.Add(
      Sized("t0 = %s; t1 = %s; t2 = (t0 %s t1 %s cf) & $mask; { uint32_t t3c = cf; %s }%s",
            insn.operands[0].size),
      OperandReadText(insn.operands[0]), OperandReadText(insn.operands[1]), operation.c_operator,
      operation.c_operator, Flags(emitter, insn, operation.flags), Store(insn));
}

void Logic(FunctionEmitter& emitter, const Insn& insn, const Operation& operation) {
  if (TranslateWithoutFlags(emitter, insn, operation)) return;
  const std::string value = IsSelfXor(insn)
                                ? "0"
                                : Format("(%s %s %s)", OperandReadText(insn.operands[0]),
                                         operation.c_operator, OperandReadText(insn.operands[1]));
  emitter.statements.Add("t2 = %s; %s%s", value, Flags(emitter, insn, operation.flags),
                         Store(insn));
}

void Step(FunctionEmitter& emitter, const Insn& insn, const Operation& operation) {
  const Operand& operand = insn.operands[0];
  if (!(emitter.LiveFlags() & ~kCarryFlag)) {
    return AssignPlainly(emitter, operand, operation.c_operator, "1u");
  }
  emitter.statements.Add(Sized("t0 = %s; t2 = (t0 %s 1u) & $mask; %s%s", operand.size),
                         OperandReadText(operand), operation.c_operator,
                         Flags(emitter, insn, operation.flags), Store(insn));
}

void Negate(FunctionEmitter& emitter, const Insn& insn, const Operation& operation) {
  const Operand& operand = insn.operands[0];
  emitter.statements.Add(Sized("t0 = %s; t2 = (0u - t0) & $mask; %s%s", operand.size),
                         OperandReadText(operand), Flags(emitter, insn, operation.flags),
                         Store(insn));
}

void Invert(FunctionEmitter& emitter, const Insn& insn, const Operation&) {
  const Operand& operand = insn.operands[0];
  emitter.statements.Add(OperandWriteText(
      operand, Format(Sized("(~%s & $mask)", operand.size), OperandReadText(operand))));
}

constexpr Operation kOperations[] = {
    {"add", AddOrSubtract, "+", AddFlags("(t2 < t0)")},
    {"sub", AddOrSubtract, "-", SubtractFlags("(t0 < t1)")},
    {"cmp", AddOrSubtract, "-", SubtractFlags("(t0 < t1)")},
    {"adc", AddOrSubtractWithCarry, "+", AddFlags("((t2 < t0) || (t3c && t2 == t0))")},
    {"sbb", AddOrSubtractWithCarry, "-", SubtractFlags("((t0 < t1) || (t3c && t0 == t1))")},
    {"and", Logic, "&", kLogicFlags},
    {"test", Logic, "&", kLogicFlags},
    {"or", Logic, "|", kLogicFlags},
    {"xor", Logic, "^", kLogicFlags},
    {"inc", Step, "+", StepFlags("(t2 == $signbit)")},
    {"dec", Step, "-", StepFlags("(t0 == $signbit)")},
    {"neg", Negate, "", kNegateFlags},
    {"not", Invert},
};

}  // namespace

bool TranslateArithmetic(FunctionEmitter& emitter, const Insn& insn) {
  static constexpr ByMnemonic kByMnemonic(kOperations);
  const Operation* operation = kByMnemonic[insn.mnemonic];
  if (operation) operation->translate(emitter, insn, *operation);
  return operation != nullptr;
}

}  // namespace rc

// Shifts and rotates. The processor uses the low five bits of the count and leaves the flags alone
// when those are 0. For an immediate count that is decided here; for cl the statement tests it.

#include "recompiler/emit/translate.h"

namespace rc {
namespace {

struct Shift;
using Translator = void (*)(FunctionEmitter&, const Insn&, const Shift&);

// The texts are patterns for Sized, over the operand in t0, the count in t1 and the result in t2.
struct Shift {
  Mnemonic mnemonics[2];
  Translator translate;
  std::string_view value;
  std::string_view carry;
  std::string_view overflow;
};

uint32_t ImmediateCount(const Operand& count) { return count.Value() % 32; }

std::string CountText(const Operand& count) {
  return count.IsImmediate() ? Format("%du", ImmediateCount(count))
                             : Format("(%s & 31u)", OperandReadText(count));
}

// The carry and the other flags, with a blank between them even when either is empty.
std::string ShiftFlags(const FunctionEmitter& emitter, const FlagTexts& texts, int size) {
  const FlagMask live = emitter.LiveFlags();
  return Format("%s %s", FlagAssignments(live & kCarryFlag, texts, size),
                FlagAssignments(live & ~kCarryFlag, texts, size));
}

// Here `value` has holes for the operand and the count.
void PlainShift(FunctionEmitter& emitter, const Insn& insn, const Shift& shift) {
  const Operand& operand = insn.operands[0];
  const Operand& count = insn.operands[1];
  if (count.IsImmediate() && ImmediateCount(count) == 0) return;
  const std::string value = Sized(shift.value, operand.size);

  if (count.IsImmediate() && !emitter.LiveFlags()) {
    const std::string shifted =
        Format(value, OperandReadText(operand), std::to_string(ImmediateCount(count)));
    return emitter.statements.Add(OperandWriteText(operand, shifted));
  }
  const FlagTexts flags = WithResultFlags({.cf = shift.carry, .af = "0", .of = shift.overflow});
  emitter.statements.Add(count.IsImmediate() ? "t0 = %s; t1 = %s; t2 = %s; %s %s"
                                             : "t0 = %s; t1 = %s; if (t1) { t2 = %s; %s %s }",
                         OperandReadText(operand), CountText(count), Format(value, "t0", "t1"),
                         ShiftFlags(emitter, flags, operand.size), OperandWriteText(operand, "t2"));
}

// A byte rotated by 8 keeps its value but still sets the flags, so those test the count itself.
void Rotate(FunctionEmitter& emitter, const Insn& insn, const Shift& shift) {
  const Operand& operand = insn.operands[0];
  const std::string count = CountText(insn.operands[1]);
  emitter.statements.Add(
      Sized("t0 = %s; t1 = %s %% $bits; t2 = ((t1 ? %s : t0) & $mask); if (%s) { %s } %s",
            operand.size),
      OperandReadText(operand), count, Sized(shift.value, operand.size), count,
      FlagAssignments(emitter.LiveFlags(), {.cf = shift.carry, .of = shift.overflow}, operand.size),
      OperandWriteText(operand, "t2"));
}

// Only the form that the C library's 64-bit division uses.
void RotateThroughCarry(FunctionEmitter& emitter, const Insn& insn, const Shift& shift) {
  const Operand& operand = insn.operands[0];
  const Operand& count = insn.operands[1];
  if (!count.IsImmediate() || ImmediateCount(count) != 1 || operand.size != 4) {
    throw Unsupported{"rcr form"};
  }
  emitter.statements.Add("t0 = %s; t2 = %s; %s cf = %s; %s", OperandReadText(operand), shift.value,
                         FlagAssignments(emitter.LiveFlags(), {.of = shift.overflow}, 4),
                         shift.carry, OperandWriteText(operand, "t2"));
}

// Here t1 holds the incoming bits, and q0 the count.
void DoubleShift(FunctionEmitter& emitter, const Insn& insn, const Shift& shift) {
  const auto& [operand, incoming, count] = insn.operands;
  if (operand.size != 4) throw Unsupported{"shld size"};
  FlagTexts flags = WithResultFlags({.cf = shift.carry, .af = "0", .of = shift.overflow});
  flags.sf = "(t2 >> 31)";
  emitter.statements.Add("t0 = %s; t1 = %s; q0 = %s; if (q0) { t2 = %s; %s %s }",
                         OperandReadText(operand), OperandReadText(incoming), CountText(count),
                         shift.value, ShiftFlags(emitter, flags, 4),
                         OperandWriteText(operand, "t2"));
}

constexpr std::string_view kTopTwoBitsDiffer = "(((t2 >> $top) ^ (t2 >> $belowtop)) & 1)";

// clang-format off
constexpr Shift kShifts[] = {
    {{"shl", "sal"}, PlainShift, "((%s << %s) & $mask)",
     "(((uint64_t)t0 << t1) >> $bits) & 1",
     "(((t2 >> $top) & 1) ^ ((((uint64_t)t0 << t1) >> $bits) & 1))"},
    {{"shr"}, PlainShift, "(%s >> %s)",
     "((t0 >> (t1 - 1)) & 1)", "((t0 >> $top) & 1)"},
    {{"sar"}, PlainShift, "((uint32_t)((int32_t)($int)%s >> %s) & $mask)",
     "(((uint32_t)((int32_t)($int)t0 >> (t1 - 1))) & 1)", "0"},
    {{"rol"}, Rotate, "((t0 << t1) | (t0 >> ($bits - t1)))",
     "(t2 & 1)", "(((t2 >> $top) ^ t2) & 1)"},
    {{"ror"}, Rotate, "((t0 >> t1) | (t0 << ($bits - t1)))",
     "((t2 >> $top) & 1)", kTopTwoBitsDiffer},
    {{"rcr"}, RotateThroughCarry, "(t0 >> 1) | (cf << 31)",
     "t0 & 1", kTopTwoBitsDiffer},
    {{"shld"}, DoubleShift, "(t0 << q0) | (t1 >> (32 - q0))",
     "((t0 >> (32 - q0)) & 1)", "(((t2 ^ t0) >> 31) & 1)"},
};
// clang-format on

}  // namespace

bool TranslateShift(FunctionEmitter& emitter, const Insn& insn) {
  static constexpr ByMnemonic kByMnemonic(kShifts);
  const Shift* shift = kByMnemonic[insn.mnemonic];
  if (shift) shift->translate(emitter, insn, *shift);
  return shift != nullptr;
}

}  // namespace rc

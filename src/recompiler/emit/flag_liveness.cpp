#include "recompiler/emit/flag_liveness.h"

namespace rc {
namespace {

struct FlagEffects {
  FlagMask read = 0;
  FlagMask written = 0;
};

struct EffectsRow {
  Mnemonic mnemonics[8];
  FlagEffects effects;
};

constexpr FlagMask kRotateFlags = kCarryFlag | kOverflowFlag;

// An instruction that may leave a flag as it was counts as reading it, so that the old value is
// there.
constexpr EffectsRow kEffects[] = {
    {{"add", "sub", "cmp", "neg", "and", "or", "xor", "test"}, {.written = kAllFlags}},
    {{"imul", "mul", "div", "idiv", "popfd", "popf", "call"}, {.written = kAllFlags}},
    {{"adc", "sbb"}, {.read = kCarryFlag, .written = kAllFlags}},
    {{"inc", "dec"}, {.written = kAllFlags & ~kCarryFlag}},
    {{"rcl", "rcr"}, {.read = kRotateFlags, .written = kRotateFlags}},
    {{"lahf", "pushfd", "pushf"}, {.read = kAllFlags}},
    {{"sahf"}, {.written = kAllFlags & ~kOverflowFlag}},
    {{"scasb", "scasw", "scasd", "cmpsb", "cmpsw", "cmpsd"}, {.read = kAllFlags}},
    {{"cmc"}, {.read = kCarryFlag, .written = kCarryFlag}},
    {{"clc", "stc"}, {.written = kCarryFlag}},
    {{"loope", "loopne"}, {.read = kZeroFlag}},
};

// A count of 0 changes no flag, and a count in cl may be 0.
FlagEffects EffectsOfShift(const Insn& insn, bool rotates) {
  const FlagMask flags = rotates ? kRotateFlags : kAllFlags;
  const Operand& count = insn.Operands().back();
  if (count.IsImmediate() && count.Value() % 32) return {.written = flags};
  if (count.IsImmediate() && !rotates) return {};
  return {.read = flags};
}

FlagEffects EffectsOf(const Insn& insn) {
  static constexpr ByMnemonic kByMnemonic(kEffects);
  if (const EffectsRow* row = kByMnemonic[insn.mnemonic]) return row->effects;
  if (const Condition* condition = FindCondition(insn.mnemonic)) return {.read = condition->reads};
  const bool rotates = IsOneOf(insn.mnemonic, {"rol", "ror"});
  if (rotates || IsOneOf(insn.mnemonic, {"shl", "sal", "shr", "sar", "shld", "shrd"})) {
    return EffectsOfShift(insn, rotates);
  }
  return {};
}

}  // namespace

FlagLiveness ComputeFlagLiveness(const InstructionMap& instructions) {
  const size_t count = instructions.Count();
  std::vector<FlagEffects> effects(count);
  for (size_t i = 0; i < count; ++i) effects[i] = EffectsOf(instructions[i].insn);

  FlagLiveness live{std::vector<FlagMask>(count), std::vector<FlagMask>(count)};
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = count; i-- > 0;) {
      for (const size_t next : instructions.Successors(i)) live.flags_out[i] |= live.flags_in[next];
      const FlagMask before = (live.flags_out[i] & ~effects[i].written) | effects[i].read;
      changed |= before != live.flags_in[i];
      live.flags_in[i] = before;
    }
  }
  return live;
}

}  // namespace rc

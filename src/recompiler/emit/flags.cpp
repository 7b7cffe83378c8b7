#include "recompiler/emit/flags.h"

#include "recompiler/emit/format.h"

namespace rc {
namespace {

constexpr FlagMask kUnsignedOrder = kCarryFlag | kZeroFlag;
constexpr FlagMask kSignedLess = kSignFlag | kOverflowFlag;
constexpr FlagMask kSignedOrder = kSignedLess | kZeroFlag;

// A test clears cf and of, which is why its column is so much simpler.
// clang-format off
constexpr Condition ConditionCodes[] = {
    {{"jo", "seto"},   kOverflowFlag,  "of"},
    {{"jno", "setno"}, kOverflowFlag,  "!of"},
    {{"jp", "setp"},   kParityFlag,    "pf"},
    {{"jnp", "setnp"}, kParityFlag,    "!pf"},
    {{"je", "sete"},   kZeroFlag,      "zf",            "(%s == %s)", "(%s == 0)"},
    {{"jne", "setne"}, kZeroFlag,      "!zf",           "(%s != %s)", "(%s != 0)"},
    {{"jb", "setb"},   kCarryFlag,     "cf",            "(%s < %s)",  "0"},
    {{"jae", "setae"}, kCarryFlag,     "!cf",           "(%s >= %s)", "1"},
    {{"jbe", "setbe"}, kUnsignedOrder, "(cf|zf)",       "(%s <= %s)", "(%s == 0)"},
    {{"ja", "seta"},   kUnsignedOrder, "!(cf|zf)",      "(%s > %s)",  "(%s != 0)"},
    {{"js", "sets"},   kSignFlag,      "sf",
     "((((%s) - (%s)) >> $top) & 1)",  "((%s >> $top) & 1)"},
    {{"jns", "setns"}, kSignFlag,      "!sf",
     "!((((%s) - (%s)) >> $top) & 1)", "!((%s >> $top) & 1)"},
    {{"jl", "setl"},   kSignedLess,    "(sf!=of)",
     "($extend(%s) < $extend(%s))",    "((%s >> $top) & 1)"},
    {{"jge", "setge"}, kSignedLess,    "(sf==of)",
     "($extend(%s) >= $extend(%s))",   "!((%s >> $top) & 1)"},
    {{"jle", "setle"}, kSignedOrder,   "(zf||sf!=of)",
     "($extend(%s) <= $extend(%s))",   "(%s == 0 || ((%s >> $top) & 1))"},
    {{"jg", "setg"},   kSignedOrder,   "(!zf&&sf==of)",
     "($extend(%s) > $extend(%s))",    "(%s != 0 && !((%s >> $top) & 1))"},
};
// clang-format on

}  // namespace

std::string FlagAssignments(FlagMask live, const FlagTexts& texts, int size) {
  const std::string_view in_order[] = {texts.cf, texts.pf, texts.af, texts.zf, texts.sf, texts.of};
  std::string assignments;
  for (size_t flag = 0; flag < std::size(in_order); ++flag) {
    if (!(live >> flag & 1) || in_order[flag].empty()) continue;
    if (!assignments.empty()) assignments += ' ';
    AppendFormat(assignments, "%s = %s;", {kFlagNames[flag], Sized(in_order[flag], size)});
  }
  return assignments;
}

std::string ZeroFlags(FlagMask live) {
  return FlagAssignments(live, {"0", "0", "0", "0", "0", "0"}, 4);
}

const Condition* FindCondition(Mnemonic mnemonic) {
  static constexpr ByMnemonic kByMnemonic(ConditionCodes);
  return kByMnemonic[mnemonic];
}

}  // namespace rc

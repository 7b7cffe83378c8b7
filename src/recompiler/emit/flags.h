// The guest's six arithmetic flags are C locals that hold 0 or 1. This is their vocabulary: sets of
// them, the C that computes them, and the sixteen conditions that read them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recompiler/x86/mnemonic.h"

namespace rc {

using FlagMask = uint8_t;

constexpr FlagMask kCarryFlag = 1;
constexpr FlagMask kParityFlag = 2;
constexpr FlagMask kAdjustFlag = 4;
constexpr FlagMask kZeroFlag = 8;
constexpr FlagMask kSignFlag = 16;
constexpr FlagMask kOverflowFlag = 32;
constexpr FlagMask kAllFlags = 63;

inline constexpr std::string_view kFlagNames[] = {"cf", "pf", "af", "zf", "sf", "of"};

// A pattern for Sized per flag; none for a flag that the instruction leaves alone.
struct FlagTexts {
  std::string_view cf, pf, af, zf, sf, of;
};

// Adds the three flags that follow from a result in t2 alone.
constexpr FlagTexts WithResultFlags(FlagTexts texts) {
  texts.pf = "rc_parity(t2)";
  texts.zf = "(t2 == 0)";
  texts.sf = "((t2 >> $top) & 1)";
  return texts;
}

// "cf = ...; zf = ...;" for those of the `live` flags that have a text.
std::string FlagAssignments(FlagMask live, const FlagTexts& texts, int size);

// After a call or a division the flags are undefined; the live ones must still hold something.
std::string ZeroFlags(FlagMask live);

struct Condition {
  Mnemonic mnemonics[2];  // Its jump and its set instruction.
  FlagMask reads;
  std::string_view test;
  // The same without flags, as patterns for Sized and then Format: over the two operands of a cmp,
  // and over the bitwise and of a test's. Empty where the flags cannot be done without.
  std::string_view after_cmp;
  std::string_view after_test;
};

// Null for an instruction that is neither a conditional jump nor a set.
const Condition* FindCondition(Mnemonic mnemonic);

}  // namespace rc

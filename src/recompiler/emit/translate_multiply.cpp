// Multiplication and division, which work on twice the operand's width. Only the sizes that the
// game's compiler used are translated.

#include "recompiler/emit/translate.h"

namespace rc {
namespace {

// The processor defines only cf and of: whether the product is too large for its low half.
constexpr FlagTexts ProductFlags(std::string_view too_large, std::string_view parity,
                                 std::string_view sign) {
  return {.cf = too_large, .pf = parity, .af = "0", .zf = "0", .sf = sign, .of = too_large};
}

// The forms with one operand multiply the accumulator.
struct Widening {
  std::string_view dword_product;
  std::string_view dword_too_large;
  std::string_view byte_product;
  std::string_view byte_too_large;
};

// Both tests read what the statement has already computed, edx or t0, so they hold only after the
// product. For bytes, 16 * 16 gives t0 = 0x100, whose high byte is 1, so cf and of are set.
constexpr Widening kUnsigned = {"(uint64_t)eax * (uint64_t)%s", "(edx != 0)",
                                "((eax & 0xffu) * %s)", "((t0 >> 8) != 0)"};
// A signed product fits if sign-extending its low half gives the whole product back. For bytes, 64
// * 2 leaves t0 = 0x80, which is 128 as 16 bits but -128 as 8, so cf and of are set. The product
// -1 is 0xffff, which reads as -1 both ways, so they are clear.
constexpr Widening kSigned = {"(uint64_t)((int64_t)(int32_t)eax * (int64_t)(int32_t)%s)",
                              "((int64_t)q0 != (int64_t)(int32_t)eax)",
                              "(uint32_t)((int32_t)(int8_t)eax * (int32_t)(int8_t)%s)",
                              "((int32_t)(int16_t)t0 != (int32_t)(int8_t)t0)"};

// Emits the form that leaves its product in edx:eax, or in ax for a byte factor. Other sizes throw
// Unsupported.
void MultiplyAccumulator(FunctionEmitter& emitter, const Insn& insn, const Widening& texts) {
  const Operand& factor = insn.operands[0];
  if (factor.size == 4) {
    const FlagTexts flags =
        ProductFlags(texts.dword_too_large, "rc_parity(eax)", "((eax >> 31) & 1)");
    // q0 takes the whole product before eax and edx are overwritten, since the factor may be
    // either of them. The flags come last because their texts read the new eax and edx.
    emitter.statements.Add("q0 = %s; eax = (uint32_t)q0; edx = (uint32_t)(q0 >> 32); %s",
                           Format(texts.dword_product, OperandReadText(factor)),
                           FlagAssignments(emitter.LiveFlags(), flags, factor.size));
  } else if (factor.size == 1) {
    const FlagTexts flags = ProductFlags(texts.byte_too_large, "rc_parity(t0)", "((t0 >> 7) & 1)");
    // The mask cuts a sign-extended product to the 16 bits of ax: -1 * 1 gives 0xffffffff and
    // leaves 0xffff. The flag texts read t0 alone, so they may follow the write to ax.
    emitter.statements.Add(
        "t0 = %s & 0xffffu; %s %s", Format(texts.byte_product, OperandReadText(factor)),
        RegisterWriteText(kAx, "t0"), FlagAssignments(emitter.LiveFlags(), flags, factor.size));
  } else {
    throw Unsupported{Format("%s size", insn.mnemonic.Text())};
  }
}

// imul with two or three operands: the factors are the last two.
void MultiplyIntoRegister(FunctionEmitter& emitter, const Insn& insn) {
  // With 0x10000 * 0x10000, q0 is 0x100000000 and t2 is 0. The two differ, so cf and of are set.
  constexpr FlagTexts kFlags =
      ProductFlags("((int64_t)q0 != (int64_t)(int32_t)t2)", "rc_parity(t2)", "(t2 >> 31)");
  // With two operands this takes the destination as the left factor, with three it leaves the
  // destination out.
  const auto factors = insn.Operands().last(2);
  const std::string left = OperandReadText(factors[0]);
  const std::string right = OperandReadText(factors[1]);
  if (insn.operands[0].size != 4) throw Unsupported{"imul16"};
  emitter.statements.Add(
      "q0 = (uint64_t)((int64_t)(int32_t)%s * (int64_t)(int32_t)%s); t2 = (uint32_t)q0; %s %s",
      left, right, FlagAssignments(emitter.LiveFlags(), kFlags, 4),
      OperandWriteText(insn.operands[0], "t2"));
}

// rc_divide_error does not come back.
constexpr std::string_view kUnsignedDivision =
    "t1 = %s; q0 = ((uint64_t)edx << 32) | eax; "
    "if (!t1 || (q0 / t1) > 0xffffffffull) rc_divide_error(c, 0x%xu); "
    "eax = (uint32_t)(q0 / t1); edx = (uint32_t)(q0 %% t1);";
// INT64_MIN / -1 overflows in C too, so it is ruled out before n / d is computed. The quotient
// must then fit in 32 bits: 0x80000000 / 1 is above INT32_MAX and is an error. C truncates toward
// zero as idiv does, so -7 / 2 leaves -3 in eax and -1 in edx. The braces keep n, d and qq local
// to one division.
constexpr std::string_view kSignedDivision =
    "t1 = %s; { int64_t n = (int64_t)(((uint64_t)edx << 32) | eax); int64_t d = (int32_t)t1; "
    "if (!d || (n == INT64_MIN && d == -1)) rc_divide_error(c, 0x%xu); int64_t qq = n / d; "
    "if (qq > INT32_MAX || qq < INT32_MIN) rc_divide_error(c, 0x%xu); "
    "eax = (uint32_t)(int32_t)qq; edx = (uint32_t)(int32_t)(n %% d); }";

// Both patterns copy the divisor to t1 first, because it may be eax or edx, which they overwrite.
// The address is passed twice for the two error calls of the signed pattern; the unsigned one has
// a single hole for it.
void Divide(FunctionEmitter& emitter, const Insn& insn, std::string_view division) {
  if (insn.operands[0].size != 4) throw Unsupported{"div size"};
  emitter.statements.Add(division, OperandReadText(insn.operands[0]), insn.address, insn.address);
  // The processor leaves the flags undefined after a division, so nothing is computed from the
  // result.
  emitter.statements.Add(ZeroFlags(emitter.LiveFlags()));
}

}  // namespace

// Returns false for a mnemonic that is none of these four, without adding a statement. A known
// mnemonic in a form not handled here throws instead.
bool TranslateMultiplyOrDivide(FunctionEmitter& emitter, const Insn& insn) {
  if (IsOneOf(insn.mnemonic, {"div", "idiv"})) {
    Divide(emitter, insn, insn.mnemonic == "div" ? kUnsignedDivision : kSignedDivision);
  } else if (!IsOneOf(insn.mnemonic, {"mul", "imul"})) {
    return false;
  } else if (insn.operand_count == 1) {
    MultiplyAccumulator(emitter, insn, insn.mnemonic == "mul" ? kUnsigned : kSigned);
  } else {
    MultiplyIntoRegister(emitter, insn);
  }
  return true;
}

}  // namespace rc

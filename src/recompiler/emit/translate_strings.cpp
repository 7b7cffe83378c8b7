// The string instructions: one element through esi and edi, or with a repeat prefix a loop over ecx
// elements. The common case, a forward copy or fill, is left to the runtime's block operations.

#include "recompiler/emit/translate.h"

namespace rc {
namespace {

enum Kind { kMove, kStore, kLoad, kScan, kCompare };

struct StringOp {
  // The position matters: TranslateStringOp derives the element size from it.
  Mnemonic mnemonics[3];  // For elements of 1, 2 and 4 bytes.
  Kind kind;
};

constexpr StringOp kStringOps[] = {
    {{"movsb", "movsw", "movsd"}, kMove},    {{"stosb", "stosw", "stosd"}, kStore},
    {{"lodsb", "lodsw", "lodsd"}, kLoad},    {{"scasb", "scasw", "scasd"}, kScan},
    {{"cmpsb", "cmpsw", "cmpsd"}, kCompare},
};

// Flags of t0 - t1, from the t0, t1 and t2 that OneElement leaves for a scan or a compare. For
// bytes 0x80 and 1, t2 is 0x7f, and (0x81 & 0xff) >> 7 gives of = 1 while cf stays 0.
constexpr std::string_view kCompareFlags =
    "cf = (t0 < t1); of = (((t0 ^ t1) & (t0 ^ t2)) >> $top) & 1; zf = (t2 == 0); "
    "sf = (t2 >> $top) & 1; pf = rc_parity(t2); af = ((t0 ^ t1 ^ t2) >> 4) & 1;";

std::string OneElement(Kind kind, int size) {
  const Register accumulator = GeneralRegister(0, size);
  const std::string value = RegisterReadText(accumulator);
  // The direction is known only when the game runs, so the text tests df. Adding -4u wraps around
  // and so moves the pointer back by 4.
  const std::string step = Format("(c->df ? -%du : %du)", size, size);
  const auto text = [&](std::string_view pattern, const auto&... values) {
    return Format(Sized(pattern, size), values...);
  };
  switch (kind) {
    case kMove: return text("W$bits(edi, R$bits(esi)); esi += %s; edi += %s;", step, step);
    case kStore: return text("W$bits(edi, %s); edi += %s;", value, step);
    case kLoad:
      return text("%s esi += %s;", RegisterWriteText(accumulator, text("R$bits(esi)")), step);
    case kScan:
      return text("t0 = %s; t1 = R$bits(edi); t2 = (t0 - t1) & $mask; edi += %s;", value, step);
    default:
      // The element at esi is the left side and the one at edi the right; swapping them would turn
      // cf and sf around.
      return text(
          "t0 = R$bits(esi); t1 = R$bits(edi); t2 = (t0 - t1) & $mask; esi += %s; edi += %s;", step,
          step);
  }
}

// Expects a move, a store or a load. The caller writes the loop for the comparing kinds, since
// that one must test zf after each element.
std::string Repeated(Kind kind, int size, const std::string& element) {
  std::string loop = Format("while (ecx) { %s ecx--; }", element);
  // Loads and 2-byte elements keep the plain loop; block calls are emitted just for moves and
  // stores of 1 or 4 bytes.
  if (kind == kLoad || size == 2) return loop;
  const std::string block = kind == kMove ? Format("rc_movs%d(c, &esi, &edi, ecx);", size)
                                          : Format("rc_stos%d(&edi, %s, ecx);", size,
                                                   RegisterReadText(GeneralRegister(0, size)));
  // The block call gets the addresses of the pointers it advances but only the value of ecx, so
  // the text clears ecx itself. With df set, the loop goes backward one element at a time.
  return Format("if (ecx) { if (!c->df) { %s ecx = 0; } else { %s } }", block, loop);
}

}  // namespace

bool TranslateStringOp(FunctionEmitter& emitter, const Insn& insn) {
  static constexpr ByMnemonic kByMnemonic(kStringOps);
  const StringOp* op = kByMnemonic[insn.mnemonic];
  if (!op) return false;
  // For movsd the index is 2, so the size is 1 << 2 = 4.
  const int size = 1 << (std::ranges::find(op->mnemonics, insn.mnemonic) - op->mnemonics);
  const bool compares = op->kind == kScan || op->kind == kCompare;
  const std::string element = OneElement(op->kind, size);
  const std::string flags = compares ? Sized(kCompareFlags, size) : "";

  if (!insn.rep) {
    emitter.statements.Add("%s %s", element, flags);
  } else if (compares) {
    // The count drops before the break, so the element that ends the loop is counted: with ecx = 5
    // and a stop at the third element, 2 remain. With ecx = 0 the flags keep their old values. The
    // flags are assigned without asking which are live, as the break itself reads zf.
    emitter.statements.Add("while (ecx) { %s %s ecx--; if (%s) break; }", element, flags,
                           insn.rep == kRepeatWhileEqual ? "!zf" : "zf");
  } else {
    emitter.statements.Add(Repeated(op->kind, size, element));
  }
  return true;
}

}  // namespace rc

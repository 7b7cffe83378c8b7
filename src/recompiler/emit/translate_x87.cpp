// Floating point. Values are long doubles, so the compiled C computes on the same 80-bit registers
// as the game did. Most instructions go through the stack cache; the nine that touch more of the
// FPU than its stack work on the register file, after the cache has been written back.
//
// Naming a slot may add the statement that loads it, so the order in which slots are named matters.

#include "recompiler/emit/translate.h"

namespace rc {
namespace {

struct X87Op;
using Translator = void (*)(FunctionEmitter&, const Insn&, const X87Op&);

struct X87Op {
  Mnemonic mnemonics[2];
  Translator translate;
  std::string_view text;
  int pops = 0;
};

int StackIndex(const Operand& operand) { return operand.reg - kSt0; }

std::string X87LoadText(const Insn& insn) {
  const Operand& operand = insn.operands[0];
  const int bits = 8 * operand.size;
  if (insn.mnemonic.Text().starts_with("fi")) {
    return Format("(fp_t)(int%d_t)R%d(%s)", bits, bits, AddressText(operand));
  }
  return Format(bits == 80 ? "RF%d(%s)" : "(fp_t)RF%d(%s)", bits, AddressText(operand));
}

// The value of the last operand, which is st(1) where the instruction names none.
std::string Source(FunctionEmitter& emitter, const Insn& insn) {
  if (insn.operand_count == 0) return emitter.x87.SlotName(1);
  const Operand& source = insn.Operands().back();
  return source.IsMemory() ? X87LoadText(insn) : emitter.x87.SlotName(StackIndex(source));
}

// A float or a double stays as the instruction would see it: a signalling NaN not yet quiet.
std::string ArithmeticSource(FunctionEmitter& emitter, const Insn& insn) {
  const Operand& operand = insn.operands[0];
  if (insn.operand_count != 1 || !operand.IsMemory() || insn.mnemonic.Text().starts_with("fi")) {
    return Source(emitter, insn);
  }
  return Format("rc_operand%d(%s)", 8 * operand.size, AddressText(operand));
}

// `text` is the operator, with an "r" behind it when the operands change sides.
void Arithmetic(FunctionEmitter& emitter, const Insn& insn, const X87Op& op) {
  const bool into_operand = op.pops || insn.operand_count == 2;
  const int destination = into_operand ? StackIndex(insn.operands[0]) : 0;
  std::string right = into_operand ? emitter.x87.SlotName(0) : ArithmeticSource(emitter, insn);
  std::string left = emitter.x87.SlotName(destination);
  if (op.text.ends_with('r')) std::swap(left, right);
  emitter.x87.SetSlot(destination, Format("%s %s %s", left, op.text.substr(0, 1), right));
}

void Load(FunctionEmitter& emitter, const Insn& insn, const X87Op&) {
  emitter.x87.Push(Source(emitter, insn));
}

void LoadConstant(FunctionEmitter& emitter, const Insn&, const X87Op& op) {
  emitter.x87.Push(op.text);
}

void Store(FunctionEmitter& emitter, const Insn& insn, const X87Op&) {
  const Operand& destination = insn.operands[0];
  if (destination.IsRegister()) {
    const std::string top = emitter.x87.SlotName(0);
    if (destination.reg != kSt0) emitter.x87.SetSlot(StackIndex(destination), top);
    return;
  }
  const std::string address = AddressText(destination);
  const char* cast = destination.size == 4 ? "(float)" : destination.size == 8 ? "(double)" : "";
  emitter.statements.Add("WF%d(%s, %s%s);", 8 * destination.size, address, cast,
                         emitter.x87.SlotName(0));
}

void StoreInteger(FunctionEmitter& emitter, const Insn& insn, const X87Op&) {
  const int bits = 8 * insn.operands[0].size;
  const std::string address = AddressText(insn.operands[0]);
  emitter.statements.Add("W%d(%s, (uint%d_t)rc_fist%d(c, %s));", bits, address, bits, bits,
                         emitter.x87.SlotName(0));
}

void Exchange(FunctionEmitter& emitter, const Insn& insn, const X87Op&) {
  emitter.x87.Exchange(StackIndex(insn.operands[1]));
}

void Unary(FunctionEmitter& emitter, const Insn&, const X87Op& op) {
  emitter.x87.SetSlot(0, Format(op.text, emitter.x87.SlotName(0)));
}

// They reduce the same arguments as fptan. One out of range stays as it is, and C2 says so; a NaN
// is in range. The runtime's test runs an fptan, whose exceptions are not those of fsin and fcos
// for a small argument (an underflow for a denormal), so only a large one or an infinity goes
// there. The compares before it raise nothing that the instruction would not: x != x only the
// denormal exception, and the ordered one comes only after a NaN has been told apart.
void SineOrCosine(FunctionEmitter& emitter, const Insn&, const X87Op& op) {
  const std::string top = emitter.x87.SlotToChange(0);
  emitter.statements.Add(
      "if (%s != %s || rc_fabs(%s) < 0x1p62L || rc_fptan_inrange(%s)) "
      "{ c->fcc &= ~0x400u; %s = %s; } else c->fcc |= 0x400u;",
      top, top, top, top, top, Format(op.text, top));
}

// st(kDestination) = text(st(kDestination), the other one of the top two).
template <int kDestination>
void Binary(FunctionEmitter& emitter, const Insn&, const X87Op& op) {
  const std::string first = emitter.x87.SlotName(kDestination);
  const std::string second = emitter.x87.SlotName(1 - kDestination);
  emitter.x87.SetSlot(kDestination, Format(op.text, first, second));
}

void Compare(FunctionEmitter& emitter, const Insn& insn, const X87Op&) {
  const std::string other = Source(emitter, insn);
  emitter.statements.Add("FCOM(%s, %s);", emitter.x87.SlotName(0), other);
}

void Examine(FunctionEmitter& emitter, const Insn&, const X87Op& op) {
  emitter.statements.Add(op.text, emitter.x87.SlotName(0));
}

// `text` has a hole for the address, if the instruction has one.
void OnRegisterFile(FunctionEmitter& emitter, const Insn& insn, const X87Op& op) {
  const Operand& operand = insn.operands[0];
  if (operand.IsRegister()) return emitter.statements.Add(RegisterWriteText(kAx, "FSW"));
  emitter.statements.Add(op.text, operand.IsMemory() ? AddressText(operand) : "");
}

constexpr X87Op kCachedOps[] = {
    {{"fadd", "fiadd"}, Arithmetic, "+"},
    {{"fsub", "fisub"}, Arithmetic, "-"},
    {{"fsubr", "fisubr"}, Arithmetic, "-r"},
    {{"fmul", "fimul"}, Arithmetic, "*"},
    {{"fdiv", "fidiv"}, Arithmetic, "/"},
    {{"fdivr", "fidivr"}, Arithmetic, "/r"},
    {{"faddp"}, Arithmetic, "+", 1},
    {{"fsubp"}, Arithmetic, "-", 1},
    {{"fsubrp"}, Arithmetic, "-r", 1},
    {{"fmulp"}, Arithmetic, "*", 1},
    {{"fdivp"}, Arithmetic, "/", 1},
    {{"fdivrp"}, Arithmetic, "/r", 1},
    {{"fld", "fild"}, Load},
    {{"fld1"}, LoadConstant, "1.0L"},
    {{"fldz"}, LoadConstant, "0.0L"},
    {{"fldpi"}, LoadConstant, "rc_fldpi()"},
    {{"fldlg2"}, LoadConstant, "rc_fldlg2()"},
    {{"fldl2e"}, LoadConstant, "rc_fldl2e()"},
    {{"fst"}, Store},
    {{"fstp"}, Store, "", 1},
    {{"fist"}, StoreInteger},
    {{"fistp"}, StoreInteger, "", 1},
    {{"fxch"}, Exchange},
    {{"fchs"}, Unary, "-%s"},
    {{"fabs"}, Unary, "rc_fabs(%s)"},
    {{"fsqrt"}, Unary, "rc_fsqrt(%s)"},
    {{"fsin"}, SineOrCosine, "rc_fsin(%s)"},
    {{"fcos"}, SineOrCosine, "rc_fcos(%s)"},
    {{"f2xm1"}, Unary, "rc_f2xm1(%s)"},
    {{"frndint"}, Unary, "rc_frndint(c, %s)"},
    {{"fpatan"}, Binary<1>, "rc_fpatan(%s, %s)", 1},
    {{"fyl2x"}, Binary<1>, "rc_fyl2x(%s, %s)", 1},
    {{"fscale"}, Binary<0>, "rc_fscale(%s, %s)"},
    {{"fprem"}, Binary<0>, "rc_fprem(c, %s, %s)"},
    {{"fcom", "ficom"}, Compare},
    {{"fcomp", "ficomp"}, Compare, "", 1},
    {{"fcompp"}, Compare, "", 2},
    {{"ftst"}, Examine, "FCOM(%s, 0.0L);"},
    {{"fxam"}, Examine, "rc_fxam(c, %s);"},
    {{"fnstcw"}, OnRegisterFile, "W16(%s, c->fcw);"},
};

constexpr X87Op FpuStateOps[] = {
    {{"fnstsw"}, OnRegisterFile, "W16(%s, FSW);"},
    {{"fninit"}, OnRegisterFile, "rc_fninit(c);"},
    {{"fldcw"}, OnRegisterFile, "rc_fldcw(c, R16(%s));"},
    {{"fnclex"}, OnRegisterFile, "rc_fnclex(c);"},
    {{"fptan"},
     OnRegisterFile,
     // The tangent of an infinity or a NaN is a NaN, which takes the place of 1.0 too.
     "if (rc_fptan_inrange(ST(0))) { ST(0) = rc_fptan(ST(0)); "
     "FPUSH(ST(0) == ST(0) ? 1.0L : ST(0)); c->fcc &= ~0x400u; } else c->fcc |= 0x400u;"},
    {{"fnsave"}, OnRegisterFile, "rc_fnsave(c, %s);"},
    {{"frstor"}, OnRegisterFile, "rc_frstor(c, %s);"},
    {{"fnstenv"}, OnRegisterFile, "rc_fnstenv(c, %s);"},
    {{"fldenv"}, OnRegisterFile, "rc_fldenv(c, %s);"},
};

constexpr ByMnemonic kFindCachedOp(kCachedOps);
constexpr ByMnemonic kFindStateOp(FpuStateOps);

bool IsX87(Mnemonic mnemonic) { return mnemonic.Text().starts_with('f'); }

}  // namespace

bool ContinuesX87Run(Mnemonic mnemonic) { return IsX87(mnemonic) && !kFindStateOp[mnemonic]; }

bool TranslateX87(FunctionEmitter& emitter, const Insn& insn) {
  if (!IsX87(insn.mnemonic)) return false;
  const X87Op* op = (ContinuesX87Run(insn.mnemonic) ? kFindCachedOp : kFindStateOp)[insn.mnemonic];
  if (!op) throw Unsupported{"x87"};
  op->translate(emitter, insn, *op);
  for (int i = 0; i < op->pops; ++i) emitter.x87.Pop();
  return true;
}

}  // namespace rc

/*
 * Decodes the instructions of the opcodes D8 to DF. A ModRM byte that names memory is looked up in
 * kMemoryForms by opcode and register field; one that names a register goes to DecodeRegisterForm,
 * which searches kRegisterForms with the whole byte. Both paths write the mnemonic and operands
 * into the caller's Insn and return false for a combination that the tables lack.
 */
#include "recompiler/x86/x87_decoder.h"

namespace rc {
namespace {

struct MemoryForm {
  Mnemonic mnemonic;
  // In bytes of memory, not of a stack register: DF /5 is a fild of 8, DB /5 an fld of 10.
  uint8_t size = 0;
};

// By opcode from D8, then by the ModRM byte's register field.
// clang-format off
constexpr MemoryForm kMemoryForms[8][8] = {
    {{"fadd", 4},     {"fmul", 4},   {"fcom", 4},     {"fcomp", 4},
     {"fsub", 4},     {"fsubr", 4},  {"fdiv", 4},     {"fdivr", 4}},
    {{"fld", 4},      {},            {"fst", 4},      {"fstp", 4},
     {"fldenv", 28},  {"fldcw", 2},  {"fnstenv", 28}, {"fnstcw", 2}},
    {{"fiadd", 4},    {"fimul", 4},  {"ficom", 4},    {"ficomp", 4},
     {"fisub", 4},    {"fisubr", 4}, {"fidiv", 4},    {"fidivr", 4}},
    {{"fild", 4},     {"fisttp", 4}, {"fist", 4},     {"fistp", 4},
     {},              {"fld", 10},   {},              {"fstp", 10}},
    {{"fadd", 8},     {"fmul", 8},   {"fcom", 8},     {"fcomp", 8},
     {"fsub", 8},     {"fsubr", 8},  {"fdiv", 8},     {"fdivr", 8}},
    {{"fld", 8},      {"fisttp", 8}, {"fst", 8},      {"fstp", 8},
     {"frstor", 108}, {},            {"fnsave", 108}, {"fnstsw", 2}},
    {{"fiadd", 2},    {"fimul", 2},  {"ficom", 2},    {"ficomp", 2},
     {"fisub", 2},    {"fisubr", 2}, {"fidiv", 2},    {"fidivr", 2}},
    {{"fild", 2},     {"fisttp", 2}, {"fist", 2},     {"fistp", 2},
     {"fbld", 10},    {"fild", 8},   {"fbstp", 10},   {"fistp", 8}},
};
// clang-format on

enum Operands { kNone, kOnlyAx, kSti, kSt0Sti, kStiSt0 };

// The mnemonics stand for the ModRM bytes from `first_modrm` on: for one byte each, or, with st(i)
// among the operands, for eight each, whose low bits are i.
struct RegisterForms {
  uint8_t opcode;
  uint8_t first_modrm;
  Operands operands;
  Mnemonic mnemonics[8];
};

// In the DC and DE rows fsubr and fdivr come before fsub and fdiv, the reverse of D8, because the
// encoding swaps them where the result goes to st(i).
constexpr RegisterForms kRegisterForms[] = {
    {0xD8, 0xC0, kSti, {"fadd", "fmul", "fcom", "fcomp", "fsub", "fsubr", "fdiv", "fdivr"}},
    {0xD9, 0xC0, kSti, {"fld"}},
    {0xD9, 0xC8, kSt0Sti, {"fxch"}},
    {0xD9, 0xD0, kNone, {"fnop"}},
    {0xD9, 0xE0, kNone, {"fchs", "fabs", "", "", "ftst", "fxam"}},
    {0xD9, 0xE8, kNone, {"fld1", "fldl2t", "fldl2e", "fldpi", "fldlg2", "fldln2", "fldz"}},
    {0xD9, 0xF0, kNone, {"f2xm1", "fyl2x", "fptan", "fpatan"}},
    {0xD9, 0xF4, kNone, {"fxtract", "fprem1", "fdecstp", "fincstp"}},
    {0xD9, 0xF8, kNone, {"fprem", "fyl2xp1", "fsqrt", "fsincos"}},
    {0xD9, 0xFC, kNone, {"frndint", "fscale", "fsin", "fcos"}},
    {0xDA, 0xE9, kNone, {"fucompp"}},
    {0xDB, 0xE2, kNone, {"fnclex", "fninit"}},
    {0xDC, 0xC0, kStiSt0, {"fadd", "fmul", "", "", "fsubr", "fsub", "fdivr", "fdiv"}},
    {0xDD, 0xC0, kSti, {"ffree", "", "fst", "fstp", "fucom", "fucomp"}},
    {0xDE, 0xC0, kSti, {"faddp", "fmulp", "", "", "fsubrp", "fsubp", "fdivrp", "fdivp"}},
    {0xDE, 0xD9, kNone, {"fcompp"}},
    {0xDF, 0xE0, kOnlyAx, {"fnstsw"}},
};

Operand StackOperand(int i) { return RegisterOperand(static_cast<Register>(kSt0 + i), 10); }

bool DecodeRegisterForm(int opcode, uint8_t modrm, Insn& insn) {
  for (const RegisterForms& forms : kRegisterForms) {
    if (forms.opcode != opcode || modrm < forms.first_modrm) continue;
    // Relies on the enumerators with st(i) coming last in Operands.
    const bool has_sti = forms.operands >= kSti;
    // D9 C9 gives (C9 - C0) / 8 = 1 in the fld row, an empty name, so the search goes on to the
    // fxch row, where (C9 - C8) / 8 = 0 fits and the low bits give st(1).
    const size_t choice = (modrm - forms.first_modrm) / (has_sti ? 8 : 1);
    if (choice >= std::size(forms.mnemonics) || !forms.mnemonics[choice]) continue;

    insn.mnemonic = forms.mnemonics[choice];
    if (forms.operands == kOnlyAx) insn.Add(RegisterOperand(kAx, 2));
    // The order of these calls is the operand order: st(0) before st(i) for fxch, behind it for
    // DC.
    if (forms.operands == kSt0Sti) insn.Add(StackOperand(0));
    if (has_sti) insn.Add(StackOperand(RmField(modrm)));
    if (forms.operands == kStiSt0) insn.Add(StackOperand(0));
    return true;
  }
  return false;
}

}  // namespace

bool DecodeX87(int opcode, ByteCursor& cursor, Register segment, Insn& insn) {
  // Peeked before DecodeModRm consumes it, because ModRm keeps the fields but not the whole byte.
  const uint8_t modrm_byte = cursor.Peek();
  const ModRm modrm = DecodeModRm(cursor, segment);
  if (!modrm.memory.IsMemory()) return DecodeRegisterForm(opcode, modrm_byte, insn);

  const MemoryForm& form = kMemoryForms[opcode & 7][modrm.reg];
  insn.mnemonic = form.mnemonic;
  insn.Add(MakeOperand(modrm, form.size));
  // An empty entry, such as D9 /1, ends here as a refusal; the operand already added does not
  // matter, since insn then means nothing.
  return static_cast<bool>(form.mnemonic);
}

}  // namespace rc

// An instruction's name in Intel's spelling. Code writes it as a text, `insn.mnemonic == "mov"`,
// but the text is looked up while compiling: a comparison is one of bytes, and a misspelt name or
// one that the decoder never produces does not compile.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace rc {

// clang-format off
inline constexpr std::string_view kMnemonics[] = {
    "",
    "mov", "movzx", "movsx", "lea", "xchg", "xlatb", "les", "lds",
    "push", "pop", "pushal", "popal", "pushaw", "popaw", "enter", "leave",
    "pushfd", "popfd", "pushf", "popf", "sahf", "lahf",
    "clc", "stc", "cmc", "cld", "std", "cli", "sti",
    "add", "or", "adc", "sbb", "and", "sub", "xor", "cmp", "test", "inc", "dec", "not", "neg",
    "mul", "imul", "div", "idiv", "cbw", "cwde", "cwd", "cdq",
    "daa", "das", "aaa", "aas", "aam", "aad",
    "rol", "ror", "rcl", "rcr", "shl", "shr", "sal", "sar", "shld", "shrd",
    "movsb", "movsw", "movsd", "cmpsb", "cmpsw", "cmpsd", "stosb", "stosw", "stosd",
    "lodsb", "lodsw", "lodsd", "scasb", "scasw", "scasd",
    "call", "ret", "jmp", "lcall", "retf", "ljmp", "iretd", "loop", "loope", "loopne", "jecxz",
    "jo", "jno", "jb", "jae", "je", "jne", "jbe", "ja",
    "js", "jns", "jp", "jnp", "jl", "jge", "jle", "jg",
    "seto", "setno", "setb", "setae", "sete", "setne", "setbe", "seta",
    "sets", "setns", "setp", "setnp", "setl", "setge", "setle", "setg",
    "nop", "wait", "int3", "int", "into", "hlt", "ud2", "in", "out", "rdtsc", "cpuid",
    "fld", "fild", "fbld", "fst", "fstp", "fist", "fistp", "fisttp", "fbstp", "fxch", "ffree",
    "fld1", "fldz", "fldpi", "fldl2t", "fldl2e", "fldlg2", "fldln2",
    "fadd", "fmul", "fsub", "fsubr", "fdiv", "fdivr",
    "faddp", "fmulp", "fsubp", "fsubrp", "fdivp", "fdivrp",
    "fiadd", "fimul", "fisub", "fisubr", "fidiv", "fidivr",
    "fcom", "fcomp", "fcompp", "ficom", "ficomp", "fucom", "fucomp", "fucompp", "ftst", "fxam",
    "fchs", "fabs", "fsqrt", "frndint", "fscale", "fxtract", "fprem", "fprem1",
    "f2xm1", "fyl2x", "fyl2xp1", "fsin", "fcos", "fsincos", "fptan", "fpatan",
    "fnop", "fdecstp", "fincstp", "fnclex", "fninit", "fldcw", "fnstcw", "fnstsw",
    "fldenv", "fnstenv", "frstor", "fnsave",
};
// clang-format on

class Mnemonic {
 public:
  // The empty name, of an instruction that is not decoded.
  constexpr Mnemonic() = default;
  consteval Mnemonic(const char* name) {
    const std::string_view text = name;
    while (kMnemonics[index_].size() != text.size() || kMnemonics[index_] != text) ++index_;
  }

  constexpr bool operator==(const Mnemonic&) const = default;
  constexpr explicit operator bool() const { return index_ != 0; }
  constexpr size_t Index() const { return index_; }
  constexpr std::string_view Text() const { return kMnemonics[index_]; }

 private:
  uint8_t index_ = 0;
};

constexpr bool IsOneOf(Mnemonic mnemonic, std::initializer_list<Mnemonic> list) {
  return std::find(list.begin(), list.end(), mnemonic) != list.end();
}

// Finds the row that a table has for a mnemonic in one step. A row names what it serves in its
// field `mnemonic`, or in its array `mnemonics`.
template <typename Row>
class ByMnemonic {
 public:
  template <size_t kCount>
  constexpr explicit ByMnemonic(const Row (&rows)[kCount]) {
    for (const Row& row : rows) {
      if constexpr (requires { row.mnemonic; }) {
        rows_[row.mnemonic.Index()] = &row;
      } else {
        for (const Mnemonic& mnemonic : row.mnemonics) rows_[mnemonic.Index()] = &row;
      }
    }
  }

  // Null when the table has none.
  constexpr const Row* operator[](Mnemonic mnemonic) const { return rows_[mnemonic.Index()]; }

 private:
  std::array<const Row*, std::size(kMnemonics)> rows_ = {};
};

}  // namespace rc

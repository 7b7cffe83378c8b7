// Which integer instruction an opcode is, and where its operands come from.
#pragma once

#include <array>

#include "recompiler/x86/mnemonic.h"

namespace rc {

// The letters follow Intel's opcode maps. The small one is the size: b 1, w 2, d 4, and v 4, or 2
// behind the operand-size prefix.
// clang-format off
enum class Form : uint8_t {
  None,

  // From the ModRM byte.
  Eb, Ew, Ed, Ev,  // Its register or memory.
  Gb, Gv,          // Its register.
  Mv, Mp,          // Memory only; p is a far pointer.
  RvMw,            // A register of size v, or two bytes of memory.
  Sw, SwNoCs,      // A segment register; one that can be loaded.

  // From the opcode.
  Zb, Zv,  // The register in its low three bits.
  Zs,      // The segment register in its middle three bits.
  Al, Av,  // The accumulator.
  Cl, One,

  // From the bytes that follow.
  Ib, Iw, Iv,   // Immediates.
  Xb, Xv, Xbv,  // Sign-extended ones; bv is one byte that stands for a value of size v.
  Ob, Ov,       // Memory at an absolute address.
  Jb,           // A relative target.
  JbOnly, Jd,   // Those that are refused behind the operand-size prefix.

  // Bytes of an instruction that is never translated, and so needs no operands.
  Skip1, Skip3, Skip6,
};
// clang-format on

constexpr bool NeedsModRm(Form form) { return form >= Form::Eb && form <= Form::SwNoCs; }

struct Encoding {
  Mnemonic mnemonic;  // Empty for what is not decoded.
  std::array<Form, 3> forms = {};
};

// The opcodes behind 0F are numbered from here.
constexpr int kTwoByteOpcodes = 0x100;

// `reg_field` is that of the byte after the opcode; it matters only where that is a ModRM byte.
Encoding FindEncoding(int opcode, int reg_field);

// The name behind the operand-size prefix, which for most instructions is the same.
Mnemonic WordMnemonic(Mnemonic mnemonic);

}  // namespace rc

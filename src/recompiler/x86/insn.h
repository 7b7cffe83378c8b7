// One decoded instruction: a plain value, and all that the rest of the recompiler knows of x86.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "recompiler/x86/mnemonic.h"

namespace rc {

// Each group is in the order of the instruction encoding.
// clang-format off
enum Register : uint8_t {
  kNoRegister,
  kEax, kEcx, kEdx, kEbx, kEsp, kEbp, kEsi, kEdi,
  kAx, kCx, kDx, kBx, kSp, kBp, kSi, kDi,
  kAl, kCl, kDl, kBl, kAh, kCh, kDh, kBh,
  kSt0, kSt1, kSt2, kSt3, kSt4, kSt5, kSt6, kSt7,
  kEs, kCs, kSs, kDs, kFs, kGs,
};

inline constexpr std::string_view RegisterNames[] = {
    "",
    "eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
    "ax", "cx", "dx", "bx", "sp", "bp", "si", "di",
    "al", "cl", "dl", "bl", "ah", "ch", "dh", "bh",
    "st(0)", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)",
    "es", "cs", "ss", "ds", "fs", "gs",
};
// clang-format on

constexpr std::string_view RegisterName(Register reg) {
  return reg < std::size(RegisterNames) ? RegisterNames[reg] : "?";
}

// The register that an encoding's three-bit `number` names in an operation of `size` bytes.
constexpr Register GeneralRegister(int number, int size) {
  return static_cast<Register>((size == 4 ? kEax : size == 2 ? kAx : kAl) + number);
}

// The 32-bit register that `reg` is a part of; none for x87 and segment registers.
constexpr Register WholeRegister(Register reg) {
  if (reg == kNoRegister || reg > kBh) return kNoRegister;
  return GeneralRegister((reg - kEax) % (reg >= kAl ? 4 : 8), 4);
}

constexpr bool IsLowByteRegister(Register reg) { return reg >= kAl && reg <= kBl; }
constexpr bool IsHighByteRegister(Register reg) { return reg >= kAh && reg <= kBh; }

enum class OperandKind : uint8_t { None, Register, Immediate, Memory };

struct Operand {
  OperandKind kind = OperandKind::None;
  uint8_t size = 0;  // In bytes.
  Register reg = kNoRegister;
  Register base = kNoRegister;
  Register index = kNoRegister;
  Register segment = kNoRegister;  // Only where a prefix overrides it.
  uint8_t scale = 1;
  int32_t displacement = 0;
  int64_t immediate = 0;  // Of a relative branch, its absolute target.

  bool IsRegister() const { return kind == OperandKind::Register; }
  bool IsImmediate() const { return kind == OperandKind::Immediate; }
  bool IsMemory() const { return kind == OperandKind::Memory; }
  bool IsFixedAddress() const { return IsMemory() && !base && !index; }

  // The immediate as an unsigned number of its own size.
  uint32_t Value() const { return immediate & (~uint32_t{0} >> (32 - 8 * size)); }
};

constexpr uint8_t kRepeatWhileNotEqual = 0xF2;
constexpr uint8_t kRepeatWhileEqual = 0xF3;

struct Insn {
  uint32_t address = 0;
  uint8_t length = 0;
  Mnemonic mnemonic;
  uint8_t rep = 0;  // A string instruction's repeat prefix.
  // The prefixes that no operand shows: the segment override of the memory that movs, cmps, lods
  // and xlatb read, and the operand-size prefix, which on a transfer cuts the instruction pointer
  // to 16 bits.
  Register segment = kNoRegister;
  bool word_sized = false;
  uint8_t operand_count = 0;
  std::array<Operand, 3> operands;  // The destination first.

  uint32_t Next() const { return address + length; }
  std::span<const Operand> Operands() const { return {operands.data(), operand_count}; }
  void Add(const Operand& operand) { operands[operand_count++] = operand; }
};

}  // namespace rc

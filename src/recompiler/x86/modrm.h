// What the integer and the x87 decoder share: a reader that cannot run past its bytes, and the
// ModRM byte, which names a register and a second operand that is a register or memory.
#pragma once

#include "host/bytes.h"
#include "recompiler/x86/insn.h"

namespace rc {

// Reads zeros beyond the end, so that a decode has to ask only once whether it overran.
class ByteCursor {
 public:
  explicit ByteCursor(ByteView bytes) : bytes_(bytes) {}

  uint8_t Peek() const { return position_ < bytes_.size() ? bytes_[position_] : 0; }
  void Skip(size_t count) { position_ += count; }

  uint8_t ReadU8() {
    const uint8_t byte = Peek();
    Skip(1);
    return byte;
  }
  uint16_t ReadU16() {
    const uint8_t low = ReadU8();
    return low | ReadU8() << 8;
  }
  uint32_t ReadU32() {
    const uint16_t low = ReadU16();
    return low | uint32_t{ReadU16()} << 16;
  }

  size_t Position() const { return position_; }
  bool Overran() const { return position_ > bytes_.size(); }

 private:
  ByteView bytes_;
  size_t position_ = 0;
};

struct ModRm {
  uint8_t reg = 0;
  uint8_t rm = 0;
  Operand memory;  // Of no kind when `rm` names a register.
};

constexpr uint8_t RegField(uint8_t byte) { return byte >> 3 & 7; }
constexpr uint8_t RmField(uint8_t byte) { return byte & 7; }

// Reads the ModRM byte with its SIB byte and displacement.
ModRm DecodeModRm(ByteCursor& cursor, Register segment);

inline Operand RegisterOperand(Register reg, uint8_t size) {
  return {.kind = OperandKind::Register, .size = size, .reg = reg};
}

// The register-or-memory operand.
inline Operand MakeOperand(const ModRm& modrm, uint8_t size) {
  if (!modrm.memory.IsMemory()) return RegisterOperand(GeneralRegister(modrm.rm, size), size);
  Operand operand = modrm.memory;
  operand.size = size;
  return operand;
}

}  // namespace rc

#include "recompiler/x86/modrm.h"

namespace rc {

ModRm DecodeModRm(ByteCursor& cursor, Register segment) {
  enum Mode { kNoDisplacement, kDisplacement8, kDisplacement32, kRegisterDirect };

  const uint8_t byte = cursor.ReadU8();
  const int mode = byte >> 6;
  ModRm modrm{.reg = RegField(byte), .rm = RmField(byte)};
  if (mode == kRegisterDirect) return modrm;

  Operand& memory = modrm.memory;
  memory = {.kind = OperandKind::Memory, .base = GeneralRegister(modrm.rm, 4), .segment = segment};
  // The number of esp means "a SIB byte follows" here, and "none" as that byte's index.
  if (memory.base == kEsp) {
    const uint8_t sib = cursor.ReadU8();
    memory.scale = 1 << (sib >> 6);
    memory.base = GeneralRegister(RmField(sib), 4);
    memory.index = GeneralRegister(RegField(sib), 4);
    if (memory.index == kEsp) memory.index = kNoRegister;
  }
  // The number of ebp without a displacement means "no base".
  if (mode == kNoDisplacement && memory.base == kEbp) memory.base = kNoRegister;

  if (mode == kDisplacement8) {
    memory.displacement = (cursor.ReadU8() ^ 0x80) - 0x80;
  } else if (mode == kDisplacement32 || !memory.base) {
    memory.displacement = cursor.ReadU32();
  }
  return modrm;
}

}  // namespace rc

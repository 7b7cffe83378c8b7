/*
 * Turns the bytes at an address into one Insn, or refuses them. DecodeInsn gathers the prefixes,
 * then the opcode, then lets DecodeOpcode pick the x87 decoder or the table of integer encodings,
 * whose forms tell OperandReader which operands to build. One ByteCursor passes through these
 * steps and each takes up where the last stopped, so their order is the order of the bytes and the
 * final position is the length. Reads past the end give zeros, and the overrun is checked once,
 * when decoding is done.
 */
#include "recompiler/x86/decoder.h"

#include "recompiler/x86/modrm.h"
#include "recompiler/x86/opcode_map.h"
#include "recompiler/x86/x87_decoder.h"

namespace rc {
namespace {

constexpr uint8_t kTwoByteEscape = 0x0F;
constexpr uint8_t kNearReturn = 0xC3;

// The lock and address-size prefixes are left to be refused as opcodes.
struct Prefixes {
  Register segment = kNoRegister;
  bool word_sized = false;
  uint8_t rep = 0;
};

Prefixes ReadPrefixes(ByteCursor& cursor) {
  // The cursor moves on after a prefix but not after the default case, so the opcode is still
  // unread on return. Of two segment prefixes the later wins: 26 64 leaves fs. Past the end Peek
  // gives 0, which is no prefix, so the loop ends.
  for (Prefixes prefixes;; cursor.Skip(1)) {
    switch (cursor.Peek()) {
      case 0x26: prefixes.segment = kEs; break;
      case 0x2E: prefixes.segment = kCs; break;
      case 0x36: prefixes.segment = kSs; break;
      case 0x3E: prefixes.segment = kDs; break;
      case 0x64: prefixes.segment = kFs; break;
      case 0x65: prefixes.segment = kGs; break;
      case 0x66: prefixes.word_sized = true; break;
      case kRepeatWhileNotEqual:
      case kRepeatWhileEqual: prefixes.rep = cursor.Peek(); break;
      default: return prefixes;
    }
  }
}

int ReadOpcode(ByteCursor& cursor) {
  const uint8_t first = cursor.ReadU8();
  // 0F AF becomes 0x100 + 0xAF = 0x1AF, so the two opcode ranges cannot collide.
  return first == kTwoByteEscape ? kTwoByteOpcodes + cursor.ReadU8() : first;
}

bool IsStringOpcode(int opcode) {
  return (opcode >= 0xA4 && opcode <= 0xA7) || (opcode >= 0xAA && opcode <= 0xAF);
}

// movs, cmps, lods and xlatb read through esi or ebx in ds, unless a prefix names another segment.
// stos and scas ignore the prefix: edi is always in es.
bool ReadsThroughDs(int opcode) {
  return (opcode >= 0xA4 && opcode <= 0xA7) || opcode == 0xAC || opcode == 0xAD || opcode == 0xD7;
}

// Reads the operands of one instruction, in order. An operand of no kind is a refusal.
class OperandReader {
 public:
  OperandReader(ByteCursor& cursor, const Prefixes& prefixes, int opcode, uint32_t address)
      : cursor_(cursor), prefixes_(prefixes), opcode_(opcode), address_(address) {}

  bool ReadAll(const Encoding& encoding, Insn& insn) {
    // The ModRM byte precedes the immediates, so it is decoded before the loop, with its SIB byte
    // and displacement. Looking at the first form suffices because the encodings that use ModRM
    // have such a form in front.
    if (NeedsModRm(encoding.forms[0])) modrm_ = DecodeModRm(cursor_, prefixes_.segment);
    for (const Form form : encoding.forms) {
      if (form == Form::None) break;
      // The skipped bytes become no operand but still count toward the length.
      if (const int count = SkippedBytes(form)) {
        cursor_.Skip(count);
        break;
      }
      const Operand operand = Read(form);
      if (operand.kind == OperandKind::None) return false;
      insn.Add(operand);
    }
    return true;
  }

 private:
  static int SkippedBytes(Form form) {
    return form == Form::Skip1 ? 1 : form == Form::Skip3 ? 3 : form == Form::Skip6 ? 6 : 0;
  }

  Operand Read(Form form) {
    const bool word_sized = prefixes_.word_sized;
    const bool in_memory = modrm_.memory.IsMemory();
    const uint8_t v = word_sized ? 2 : 4;
    switch (form) {
      case Form::Eb: return MakeOperand(modrm_, 1);
      case Form::Ew: return MakeOperand(modrm_, 2);
      case Form::Ed: return MakeOperand(modrm_, 4);
      case Form::Ev: return MakeOperand(modrm_, v);
      case Form::Gb: return General(modrm_.reg, 1);
      case Form::Gv: return General(modrm_.reg, v);
      case Form::Mv: return in_memory ? MakeOperand(modrm_, v) : Operand();
      case Form::Mp: return in_memory ? MakeOperand(modrm_, 6) : Operand();
      case Form::RvMw: return MakeOperand(modrm_, in_memory ? 2 : v);
      case Form::Sw: return Segment(modrm_.reg);
      // Number 1 would load cs, which mov cannot do.
      case Form::SwNoCs: return kEs + modrm_.reg == kCs ? Operand() : Segment(modrm_.reg);
      case Form::Zb: return General(RmField(opcode_), 1);
      case Form::Zv: return General(RmField(opcode_), v);
      case Form::Zs: return Segment(RegField(opcode_));
      case Form::Al: return General(0, 1);
      case Form::Av: return General(0, v);
      case Form::Cl: return RegisterOperand(kCl, 1);
      case Form::One: return Immediate(1, 1);
      case Form::Ib: return Immediate(Unsigned(1), 1);
      case Form::Iw: return Immediate(Unsigned(2), 2);
      case Form::Iv: return Immediate(Unsigned(v), v);
      case Form::Xb: return Immediate(Signed(1), 1);
      case Form::Xv: return Immediate(Signed(v), v);
      // 6A FF gives -1 with size 4, which Value() turns into 0xFFFFFFFF.
      case Form::Xbv: return Immediate(Signed(1), v);
      case Form::Ob: return Absolute(1);
      case Form::Ov: return Absolute(v);
      case Form::Jb: return Target(1);
      case Form::JbOnly: return word_sized ? Operand() : Target(1);
      case Form::Jd: return word_sized ? Operand() : Target(4);
      default: return {};
    }
  }

  static Operand General(int number, uint8_t size) {
    return RegisterOperand(GeneralRegister(number, size), size);
  }

  static Operand Segment(int number) {
    return kEs + number > kGs ? Operand() : RegisterOperand(static_cast<Register>(kEs + number), 2);
  }

  static Operand Immediate(int64_t value, uint8_t size) {
    return {.kind = OperandKind::Immediate, .size = size, .immediate = value};
  }

  Operand Absolute(uint8_t size) {
    // The address takes four bytes whatever the operand size, and with no base or index the
    // operand counts as a fixed address.
    return {.kind = OperandKind::Memory,
            .size = size,
            .segment = prefixes_.segment,
            .displacement = Signed(4)};
  }

  Operand Target(int size) {
    // The distance counts from the end of the instruction, so it must be read before Position() is
    // asked, and nothing may follow it. EB FE at 0x401000 gives 0x401000 + 2 - 2, a jump to
    // itself.
    const uint32_t distance = Signed(size);
    return Immediate(static_cast<uint32_t>(address_ + cursor_.Position() + distance), 4);
  }

  uint32_t Unsigned(int size) {
    return size == 1 ? cursor_.ReadU8() : size == 2 ? cursor_.ReadU16() : cursor_.ReadU32();
  }

  int32_t Signed(int size) {
    // Moves the value's sign bit up to bit 31, and the arithmetic shift back copies it down: the
    // byte 0x80 becomes -128.
    const int unused_bits = 32 - 8 * size;
    return static_cast<int32_t>(Unsigned(size) << unused_bits) >> unused_bits;
  }

  ByteCursor& cursor_;
  const Prefixes& prefixes_;
  int opcode_;
  uint32_t address_;
  ModRm modrm_;
};

bool DecodeOpcode(int opcode, ByteCursor& cursor, const Prefixes& prefixes, Insn& insn) {
  if (IsX87Opcode(opcode)) {
    return !prefixes.word_sized && DecodeX87(opcode, cursor, prefixes.segment, insn);
  }
  // The byte is peeked at, not consumed, since it may be a ModRM byte that OperandReader still has
  // to read, or belong to the next instruction.
  const Encoding encoding = FindEncoding(opcode, RegField(cursor.Peek()));
  if (!encoding.mnemonic) return false;
  insn.mnemonic = prefixes.word_sized ? WordMnemonic(encoding.mnemonic) : encoding.mnemonic;
  return OperandReader(cursor, prefixes, opcode, insn.address).ReadAll(encoding, insn);
}

}  // namespace

bool DecodeInsn(ByteView bytes, uint32_t address, Insn& insn) {
  // Clears the operands left from an earlier decode, as Add appends at operand_count.
  insn = {.address = address};
  ByteCursor cursor(bytes.first(std::min(bytes.size(), kLongestInstruction)));
  const Prefixes prefixes = ReadPrefixes(cursor);
  const int opcode = ReadOpcode(cursor);

  // "rep ret" is a plain return, padded for a branch predictor's sake.
  const bool padded_return = prefixes.rep == kRepeatWhileEqual && opcode == kNearReturn;
  if (prefixes.rep && !padded_return) {
    if (!IsStringOpcode(opcode)) return false;
    insn.rep = prefixes.rep;
  }
  if (ReadsThroughDs(opcode)) insn.segment = prefixes.segment;
  insn.word_sized = prefixes.word_sized;
  if (!DecodeOpcode(opcode, cursor, prefixes, insn) || cursor.Overran()) return false;
  insn.length = cursor.Position();
  return true;
}

}  // namespace rc

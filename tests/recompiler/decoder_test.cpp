// The decoder against Zydis. Both readings of an instruction are put into one spelling and
// compared; what must be refused is worked out from Zydis's reading alone.

#include <Zydis/Zydis.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "recompiler/emit/format.h"
#include "recompiler/recompiled.h"
#include "recompiler/x86/decoder.h"
#include "support/scratch.h"

namespace rc {
namespace {

constexpr uint32_t kAddress = 0x401000;

struct Reading {
  size_t length = 0;  // 0 for a refusal.
  std::string mnemonic;
  std::vector<std::string> operands;

  std::string Text() const {
    std::string text = Format("%d: %s", length, mnemonic);
    for (const std::string& operand : operands) text += ' ' + operand;
    return text;
  }
};

std::string MemoryText(int size, std::string_view segment, std::string_view base,
                       std::string_view index, int scale, uint32_t displacement) {
  return Format("%d:%s[%s+%s*%d+%x]", size, segment, base, index, index.empty() ? 0 : scale,
                displacement);
}

std::string OurOperand(const Operand& operand) {
  if (operand.IsImmediate()) return Format("%x", operand.Value());
  if (operand.IsMemory()) {
    return MemoryText(operand.size, RegisterName(operand.segment), RegisterName(operand.base),
                      RegisterName(operand.index), operand.scale, operand.displacement);
  }
  const bool on_stack = operand.reg >= kSt0 && operand.reg <= kSt7;
  return on_stack ? Format("st%d", operand.reg - kSt0) : std::string(RegisterName(operand.reg));
}

Reading OurReading(ByteView bytes, uint32_t address) {
  static const std::map<std::string_view, std::string_view> kZydisNames = {
      {"je", "jz"},       {"jne", "jnz"},      {"jae", "jnb"},     {"ja", "jnbe"},
      {"jge", "jnl"},     {"jg", "jnle"},      {"sete", "setz"},   {"setne", "setnz"},
      {"setae", "setnb"}, {"seta", "setnbe"},  {"setge", "setnl"}, {"setg", "setnle"},
      {"sal", "shl"},     {"wait", "fwait"},   {"xlatb", "xlat"},  {"pushal", "pushad"},
      {"popal", "popad"}, {"pushaw", "pusha"}, {"popaw", "popa"},  {"retf", "ret"},
      {"lcall", "call"},  {"ljmp", "jmp"}};
  Insn insn;
  if (!DecodeInsn(bytes, address, insn)) return {};
  const auto renamed = kZydisNames.find(insn.mnemonic.Text());
  Reading reading{insn.length, std::string(renamed == kZydisNames.end() ? insn.mnemonic.Text()
                                                                        : renamed->second)};
  if (insn.rep) reading.operands.push_back(Format("rep%x", insn.rep));
  for (const Operand& operand : insn.Operands()) reading.operands.push_back(OurOperand(operand));
  return reading;
}

class Oracle {
 public:
  Oracle(ByteView bytes, uint32_t address) : address_(address) {
    ZydisDecoder decoder;
    ZydisDecoderInit(&decoder, ZYDIS_MACHINE_MODE_LEGACY_32, ZYDIS_STACK_WIDTH_32);
    valid_ = ZYAN_SUCCESS(
        ZydisDecoderDecodeFull(&decoder, bytes.data(), bytes.size(), &insn_, operands_));
  }

  Reading Expected() const {
    if (!valid_ || IsRefusedOpcode() || HasRefusedPrefix()) return {};
    Reading reading{insn_.length, ZydisMnemonicGetString(insn_.mnemonic)};
    if (IsString() && Repeat()) reading.operands.push_back(Format("rep%x", Repeat()));
    if (HasOperands()) {
      for (int i = 0; i < insn_.operand_count_visible; ++i) {
        reading.operands.push_back(OperandText(i));
      }
    }
    if (IsX87()) SpellX87AsWeDo(reading.operands);
    return reading;
  }

  // We read these the same with and without the operand-size prefix. No compiler writes them with
  // it.
  bool IsSixteenBitTransfer() const {
    return valid_ && HasPrefix({0x66}) &&
           (OneByte({0x9A, 0xC4, 0xC5, 0xCF, 0xEA}) ||
            (OneByte({0xFF}) && (Reg() == 2 || Reg() == 4)));
  }

 private:
  int Reg() const { return insn_.raw.modrm.reg; }
  bool OneByte(std::initializer_list<int> opcodes) const {
    return insn_.opcode_map == ZYDIS_OPCODE_MAP_DEFAULT &&
           std::ranges::count(opcodes, insn_.opcode);
  }
  bool IsX87() const { return OneByte({0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF}); }
  bool IsString() const { return insn_.meta.category == ZYDIS_CATEGORY_STRINGOP; }
  bool HasOperands() const {
    return !OneByte({0x9A, 0xC8, 0xD4, 0xD5, 0xEA}) && insn_.meta.category != ZYDIS_CATEGORY_IO;
  }

  // The last of these prefixes that the instruction has, or 0.
  int HasPrefix(std::initializer_list<int> prefixes) const {
    for (int i = insn_.raw.prefix_count; i-- > 0;) {
      if (std::ranges::count(prefixes, insn_.raw.prefixes[i].value)) {
        return insn_.raw.prefixes[i].value;
      }
    }
    return 0;
  }
  int Repeat() const { return HasPrefix({0xF2, 0xF3}); }

  bool HasRefusedPrefix() const {
    if (HasPrefix({0xF0, 0x67})) return true;
    if (Repeat() && !IsString() && !(Repeat() == 0xF3 && OneByte({0xC3}))) return true;
    const bool long_branch = insn_.raw.imm[0].is_relative && insn_.raw.imm[0].size > 8;
    return HasPrefix({0x66}) && (IsX87() || long_branch || OneByte({0xE0, 0xE1, 0xE2, 0xE3}));
  }

  bool IsRefusedOpcode() const {
    static const std::set<int> kTwoByte = {0x0B, 0x31, 0xA2, 0xA4, 0xA5, 0xAC,
                                           0xAD, 0xAF, 0xB6, 0xB7, 0xBE, 0xBF};
    const int opcode = insn_.opcode;
    if (insn_.encoding != ZYDIS_INSTRUCTION_ENCODING_LEGACY) return true;
    if (insn_.opcode_map != ZYDIS_OPCODE_MAP_DEFAULT) {
      return insn_.opcode_map != ZYDIS_OPCODE_MAP_0F ||
             !(kTwoByte.contains(opcode) || (opcode >= 0x80 && opcode <= 0x9F));
    }
    if (IsX87()) return insn_.raw.modrm.mod == 3 && IsRefusedX87RegisterForm();
    return OneByte({0x62, 0x63, 0x6C, 0x6D, 0x6E, 0x6F, 0x82, 0xD6, 0xF1}) ||
           (OneByte({0xC6, 0xC7}) && Reg() != 0) || (OneByte({0xFF}) && (Reg() == 3 || Reg() == 5));
  }

  // Those of later processors, and the undocumented second encodings.
  bool IsRefusedX87RegisterForm() const {
    const int modrm = 0xC0 | Reg() << 3 | insn_.raw.modrm.rm;
    switch (insn_.opcode) {
      case 0xD9: return Reg() == 3;
      case 0xDA: return modrm != 0xE9;
      case 0xDB: return modrm != 0xE2 && modrm != 0xE3;
      case 0xDC: return Reg() == 2 || Reg() == 3;
      case 0xDD: return Reg() == 1;
      case 0xDE: return Reg() == 2;
      case 0xDF: return modrm != 0xE0;
      default: return false;
    }
  }

  // We leave st(0) out where the opcode implies it, but name it in fxch.
  void SpellX87AsWeDo(std::vector<std::string>& operands) const {
    if (insn_.mnemonic == ZYDIS_MNEMONIC_FXCH) operands.insert(operands.begin(), "st0");
    if (operands.size() < 2 || insn_.opcode == 0xDC || insn_.mnemonic == ZYDIS_MNEMONIC_FXCH) {
      return;
    }
    const auto implied =
        insn_.opcode == 0xDE ? operands.end() - 1 : std::ranges::find(operands, "st0");
    if (*implied == "st0") operands.erase(implied);
  }

  std::string OperandText(int i) const {
    const ZydisDecodedOperand& operand = operands_[i];
    const auto name = [](ZydisRegister reg) { return reg ? ZydisRegisterGetString(reg) : ""; };
    if (operand.type == ZYDIS_OPERAND_TYPE_REGISTER) {
      // The source of a move into a segment register has the operand size for us.
      const bool widened = OneByte({0x8E}) && i == 1 && !HasPrefix({0x66});
      return Format("%s%s", widened ? "e" : "", name(operand.reg.value));
    }
    if (operand.type == ZYDIS_OPERAND_TYPE_MEMORY) {
      static const std::map<int, const char*> kSegments = {{0, ""},      {0x26, "es"}, {0x2E, "cs"},
                                                           {0x36, "ss"}, {0x3E, "ds"}, {0x64, "fs"},
                                                           {0x65, "gs"}};
      const int bits = OneByte({0x8D}) ? insn_.operand_width : operand.size;
      return MemoryText(bits / 8, kSegments.at(HasPrefix({0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65})),
                        name(operand.mem.base), name(operand.mem.index), operand.mem.scale,
                        operand.mem.disp.value);
    }
    if (operand.imm.is_relative) return Format("%x", address_ + insn_.length + operand.imm.value.s);
    const int bits = operand.imm.is_signed ? insn_.operand_width : operand.size;
    return Format("%x", operand.imm.value.u & ((uint64_t{1} << bits) - 1));
  }

  uint32_t address_;
  bool valid_ = false;
  ZydisDecodedInstruction insn_;
  ZydisDecodedOperand operands_[ZYDIS_MAX_OPERAND_COUNT];
};

testing::AssertionResult Agrees(ByteView bytes, uint32_t address = kAddress) {
  const Oracle oracle(bytes, address);
  if (oracle.IsSixteenBitTransfer()) return testing::AssertionSuccess();
  const Reading ours = OurReading(bytes, address);
  const Reading expected = oracle.Expected();
  Insn cut;
  if (ours.Text() == expected.Text() &&
      !(ours.length && DecodeInsn(bytes.first(ours.length - 1), address, cut))) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << testing::PrintToString(Bytes(bytes.begin(), bytes.end())) << " is \"" << ours.Text()
         << "\", not \"" << expected.Text() << "\", or decodes when cut";
}

// Negative as a byte, a word and a double word, wherever it is read from.
Bytes WithTail(Bytes bytes) {
  for (uint8_t next = 0x8D; bytes.size() < 15; next += 7) bytes.push_back(next);
  return bytes;
}

class EveryOpcode : public testing::TestWithParam<Bytes> {};

TEST_P(EveryOpcode, WithEveryModRmByte) {
  for (int opcode = 0; opcode < 0x200; ++opcode) {
    for (int modrm = 0; modrm < 0x100; ++modrm) {
      Bytes bytes = GetParam();
      if (opcode >= 0x100) bytes.push_back(0x0F);
      bytes.push_back(opcode);
      bytes.push_back(modrm);
      ASSERT_TRUE(Agrees(WithTail(bytes)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Prefixes, EveryOpcode,
                         testing::Values(Bytes{}, Bytes{0x66}, Bytes{0x2E, 0x64}, Bytes{0xF3},
                                         Bytes{0xF3, 0x66, 0xF2}));

TEST(Decoder, AgreesOnEverySibByte) {
  for (const uint8_t modrm : {0x04, 0x44, 0x84}) {
    for (int sib = 0; sib < 0x100; ++sib) {
      ASSERT_TRUE(Agrees(WithTail({0x8B, modrm, static_cast<uint8_t>(sib)})));
    }
  }
}

TEST(Decoder, ReadsAtMostSixteenBytes) {
  Insn insn;
  Bytes bytes(15, 0x3E);
  bytes.push_back(0x90);
  EXPECT_TRUE(DecodeInsn(bytes, kAddress, insn));
  bytes.insert(bytes.begin(), 0x3E);
  EXPECT_FALSE(DecodeInsn(bytes, kAddress, insn));
  EXPECT_FALSE(DecodeInsn({}, kAddress, insn));
}

TEST(Decoder, AgreesOnEveryInstructionOfARealProgram) {
  const Recompiled program(ReadBytes(REAL_PROGRAM));
  size_t count = 0;
  for (uint32_t address = program.image.code_start; address < program.image.code_end; ++address) {
    const Coverage coverage = program.code_map.coverage[address - program.image.code_start];
    if (coverage != Coverage::InstructionStart && coverage != Coverage::ShortFunctionStart) {
      continue;
    }
    ASSERT_TRUE(Agrees(program.image.BytesAt(address, kLongestInstruction), address));
    ++count;
  }
  EXPECT_GT(count, 150'000u);
}

}  // namespace
}  // namespace rc

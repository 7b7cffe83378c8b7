// Moves, the stack, and the instructions that handle flags as data. Each is one statement, and none
// cares which flags are live.

#include "recompiler/emit/translate.h"

namespace rc {
namespace {

std::string Move(const Insn& insn) {
  return OperandWriteText(insn.operands[0], OperandReadText(insn.operands[1]));
}

// Writes a value of 32 bits to a register that may have only 16.
std::string WriteNarrowed(const Operand& destination, const std::string& value) {
  return OperandWriteText(destination,
                          destination.size == 4 ? value : Format("((%s) & 0xffffu)", value));
}

std::string MoveZeroExtended(const Insn& insn) {
  return WriteNarrowed(insn.operands[0], OperandReadText(insn.operands[1]));
}

std::string MoveSignExtended(const Insn& insn) {
  const Operand& source = insn.operands[1];
  return WriteNarrowed(insn.operands[0], Format(Sized("(uint32_t)$extend(%s)", source.size),
                                                OperandReadText(source)));
}

std::string LoadAddress(const Insn& insn) {
  Operand place = insn.operands[1];
  if (place.segment == kFs) place.segment = kNoRegister;  // lea gives the offset in the segment.
  return WriteNarrowed(insn.operands[0], AddressText(place));
}

std::string Exchange(const Insn& insn) {
  const Operand& first = insn.operands[0];
  const Operand& second = insn.operands[1];
  return Format("t0 = %s; t1 = %s; %s %s", OperandReadText(first), OperandReadText(second),
                OperandWriteText(first, "t1"), OperandWriteText(second, "t0"));
}

std::string Push(const Insn& insn) {
  const Operand& source = insn.operands[0];
  const std::string value = OperandReadText(source);
  const bool reads_esp = source.reg == kEsp || source.base == kEsp;
  if (source.size == 4 && !reads_esp) return Format("esp -= 4; W32(esp, %s);", value);
  return Format("t0 = %s; esp -= %d; W%d(esp, t0);", value, source.size, 8 * source.size);
}

std::string Pop(const Insn& insn) {
  const Operand& destination = insn.operands[0];
  if (destination.reg == kEsp) return "esp = R32(esp);";
  const char* temporary = destination.IsMemory() ? "t1" : "t0";
  return Format("%s = R%d(esp); esp += %d; %s", temporary, 8 * destination.size, destination.size,
                OperandWriteText(destination, temporary));
}

// The low byte of the flags word, and all of it but for the AC and ID bits, which `pad` keeps.
#define FLAGS_BYTE "(sf << 7) | (zf << 6) | (af << 4) | (pf << 2) | 2u | cf"
#define FLAGS_WORD "(of << 11) | (c->df << 10) | " FLAGS_BYTE " | 0x200u"
#define SET_FLAGS_BYTE \
  "sf = (t0 >> 7) & 1; zf = (t0 >> 6) & 1; af = (t0 >> 4) & 1; pf = (t0 >> 2) & 1; cf = t0 & 1;"
#define SET_FLAGS_WORD "of = (t0 >> 11) & 1; c->df = (t0 >> 10) & 1; " SET_FLAGS_BYTE

// With the trap flag set, the processor would raise a single step after the next instruction; the
// recompiled code has no such step, so it stops where the flag is set.
std::string PopFlags(const Insn& insn) {
  const bool word = insn.mnemonic == "popf";
  return Format(
      "t0 = R%d(esp); if (t0 & 0x100u) { rc_unsupported(c, 0x%xu, \"%s: trap flag\"); return; } "
      "esp += %d; %s",
      word ? 16 : 32, insn.address, insn.mnemonic.Text(), word ? 2 : 4,
      word ? SET_FLAGS_WORD : SET_FLAGS_WORD " c->pad = t0 & 0x240000u;");
}

// Has a function that makes its statement, or else a text: the statement itself, or the value that
// is written to `destination`.
struct Translation {
  Mnemonic mnemonic;
  std::string (*make)(const Insn&) = nullptr;
  std::string_view text;
  Register destination = kNoRegister;
};

constexpr Translation Fixed(Mnemonic mnemonic, std::string_view text,
                            Register destination = kNoRegister) {
  return {mnemonic, nullptr, text, destination};
}

constexpr Translation kTranslations[] = {
    {"mov", Move},
    {"movzx", MoveZeroExtended},
    {"movsx", MoveSignExtended},
    {"lea", LoadAddress},
    {"xchg", Exchange},
    {"push", Push},
    {"pop", Pop},
    Fixed("leave", "esp = ebp; ebp = R32(esp); esp += 4;"),
    Fixed("pushal",
          "t0 = esp; W32(esp - 4, eax); W32(esp - 8, ecx); W32(esp - 12, edx); "
          "W32(esp - 16, ebx); W32(esp - 20, t0); W32(esp - 24, ebp); W32(esp - 28, esi); "
          "W32(esp - 32, edi); esp -= 32;"),
    Fixed("popal",
          "edi = R32(esp); esi = R32(esp + 4); ebp = R32(esp + 8); ebx = R32(esp + 16); "
          "edx = R32(esp + 20); ecx = R32(esp + 24); eax = R32(esp + 28); esp += 32;"),
    Fixed("pushfd", "esp -= 4; W32(esp, " FLAGS_WORD " | (c->pad & 0x240000u));"),
    Fixed("pushf", "esp -= 2; W16(esp, " FLAGS_WORD ");"),
    {"popfd", PopFlags},
    {"popf", PopFlags},
    Fixed("sahf", "t0 = (eax >> 8) & 0xffu; " SET_FLAGS_BYTE),
    Fixed("lahf", FLAGS_BYTE, kAh),
    Fixed("xlatb", "R8(ebx + (eax & 0xffu))", kAl),
    Fixed("cbw", "(uint32_t)(uint16_t)(int16_t)(int8_t)eax", kAx),
    Fixed("cwde", "(uint32_t)(int32_t)(int16_t)eax", kEax),
    Fixed("cdq", "(uint32_t)((int32_t)eax >> 31)", kEdx),
    Fixed("cld", "c->df = 0;"),
    Fixed("std", "c->df = 1;"),
    Fixed("clc", "cf = 0;"),
    Fixed("stc", "cf = 1;"),
    Fixed("cmc", "cf ^= 1;"),
    Fixed("rdtsc", "SAVE; rc_rdtsc(c); LOAD;"),
    Fixed("cpuid", "SAVE; rc_cpuid(c); LOAD;"),
};

std::string StatementOf(const Translation& translation, const Insn& insn) {
  if (translation.make) return translation.make(insn);
  if (translation.destination) return RegisterWriteText(translation.destination, translation.text);
  return std::string(translation.text);
}

}  // namespace

bool TranslateDataMovement(FunctionEmitter& emitter, const Insn& insn) {
  static constexpr ByMnemonic kByMnemonic(kTranslations);
  if (const Translation* translation = kByMnemonic[insn.mnemonic]) {
    emitter.statements.Add(StatementOf(*translation, insn));
    return true;
  }
  if (const Condition* condition = FindCondition(insn.mnemonic)) {
    emitter.statements.Add(
        OperandWriteText(insn.operands[0], Format("(%s ? 1u : 0u)", condition->test)));
    return true;
  }
  return false;
}

}  // namespace rc

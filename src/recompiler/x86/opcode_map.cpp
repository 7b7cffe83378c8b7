/*
 * Answers which integer instruction an opcode stands for and which forms its operands take. Short
 * tables list single opcodes, ModRM groups, the regular arithmetic block and the conditional jumps
 * and sets; at compile time they are merged into kMap, indexed by opcode and ModRM register field.
 * FindEncoding is then a plain look-up, and an entry that no table filled has an empty mnemonic,
 * which the decoder takes as a refusal. The names are those of the 32-bit operation; WordMnemonic
 * swaps them afterwards where the operand-size prefix changes the name.
 */
#include "recompiler/x86/opcode_map.h"

namespace rc {
namespace {

using enum Form;
using Forms = std::array<Form, 3>;
using Eight = std::array<Mnemonic, 8>;

constexpr int k0F = kTwoByteOpcodes;

// `count` opcodes in a row with one meaning.
struct Plain {
  int opcode;
  Mnemonic mnemonic;
  Forms forms = {};
  int count = 1;
};

// One opcode whose instruction is picked by the ModRM byte's register field.
struct Group {
  int opcode;
  Eight mnemonics;
  Forms forms;
};

// clang-format off
constexpr Plain kPlain[] = {
    {0x06, "push", {Zs}},  {0x0E, "push", {Zs}},  {0x16, "push", {Zs}},  {0x1E, "push", {Zs}},
    {0x07, "pop", {Zs}},   {0x17, "pop", {Zs}},   {0x1F, "pop", {Zs}},
    {0x27, "daa"},  {0x2F, "das"},  {0x37, "aaa"},  {0x3F, "aas"},
    {0x40, "inc", {Zv}, 8},         {0x48, "dec", {Zv}, 8},
    {0x50, "push", {Zv}, 8},        {0x58, "pop", {Zv}, 8},
    {0x60, "pushal"},               {0x61, "popal"},
    {0x68, "push", {Xv}},           {0x69, "imul", {Gv, Ev, Xv}},
    {0x6A, "push", {Xbv}},          {0x6B, "imul", {Gv, Ev, Xbv}},
    {0x84, "test", {Eb, Gb}},       {0x85, "test", {Ev, Gv}},
    {0x86, "xchg", {Eb, Gb}},       {0x87, "xchg", {Ev, Gv}},
    {0x88, "mov", {Eb, Gb}},        {0x89, "mov", {Ev, Gv}},
    {0x8A, "mov", {Gb, Eb}},        {0x8B, "mov", {Gv, Ev}},
    {0x8C, "mov", {RvMw, Sw}},      {0x8D, "lea", {Gv, Mv}},
    {0x8E, "mov", {SwNoCs, RvMw}},
    {0x90, "nop"},                  {0x91, "xchg", {Zv, Av}, 7},
    {0x98, "cwde"},    {0x99, "cdq"},    {0x9A, "lcall", {Skip6}},  {0x9B, "wait"},
    {0x9C, "pushfd"},  {0x9D, "popfd"},  {0x9E, "sahf"},            {0x9F, "lahf"},
    {0xA0, "mov", {Al, Ob}},        {0xA1, "mov", {Av, Ov}},
    {0xA2, "mov", {Ob, Al}},        {0xA3, "mov", {Ov, Av}},
    {0xA4, "movsb"},  {0xA5, "movsd"},  {0xA6, "cmpsb"},  {0xA7, "cmpsd"},
    {0xA8, "test", {Al, Ib}},       {0xA9, "test", {Av, Xv}},
    {0xAA, "stosb"},  {0xAB, "stosd"},  {0xAC, "lodsb"},  {0xAD, "lodsd"},
    {0xAE, "scasb"},  {0xAF, "scasd"},
    {0xB0, "mov", {Zb, Ib}, 8},     {0xB8, "mov", {Zv, Iv}, 8},
    {0xC2, "ret", {Iw}},            {0xC3, "ret"},
    {0xC4, "les", {Gv, Mp}},        {0xC5, "lds", {Gv, Mp}},
    {0xC8, "enter", {Skip3}},       {0xC9, "leave"},
    {0xCA, "retf", {Iw}},           {0xCB, "retf"},
    {0xCC, "int3"},  {0xCD, "int", {Ib}},  {0xCE, "into"},  {0xCF, "iretd"},
    {0xD4, "aam", {Skip1}},         {0xD5, "aad", {Skip1}},  {0xD7, "xlatb"},
    {0xE0, "loopne", {JbOnly}},     {0xE1, "loope", {JbOnly}},
    {0xE2, "loop", {JbOnly}},       {0xE3, "jecxz", {JbOnly}},
    {0xE4, "in", {Skip1}, 2},       {0xE6, "out", {Skip1}, 2},
    {0xE8, "call", {Jd}},           {0xE9, "jmp", {Jd}},
    {0xEA, "ljmp", {Skip6}},        {0xEB, "jmp", {Jb}},
    {0xEC, "in", {}, 2},            {0xEE, "out", {}, 2},
    {0xF4, "hlt"},  {0xF5, "cmc"},  {0xF8, "clc"},  {0xF9, "stc"},
    {0xFA, "cli"},  {0xFB, "sti"},  {0xFC, "cld"},  {0xFD, "std"},

    {k0F + 0x0B, "ud2"},  {k0F + 0x31, "rdtsc"},  {k0F + 0xA2, "cpuid"},
    {k0F + 0xA4, "shld", {Ev, Gv, Ib}},  {k0F + 0xA5, "shld", {Ev, Gv, Cl}},
    {k0F + 0xAC, "shrd", {Ev, Gv, Ib}},  {k0F + 0xAD, "shrd", {Ev, Gv, Cl}},
    {k0F + 0xAF, "imul", {Gv, Ev}},
    {k0F + 0xB6, "movzx", {Gv, Eb}},     {k0F + 0xB7, "movzx", {Gv, Ew}},
    {k0F + 0xBE, "movsx", {Gv, Eb}},     {k0F + 0xBF, "movsx", {Gv, Ew}},
};

constexpr Eight kAlu = {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"};
constexpr Eight kShifts = {"rol", "ror", "rcl", "rcr", "shl", "shr", "sal", "sar"};
// The first two are empty because test takes an immediate and the others do not, so F6 and F7 have
// a row of their own for it.
constexpr Eight kUnary = {"", "", "not", "neg", "mul", "imul", "div", "idiv"};

// Two rows may share an opcode when their names fill different positions. FF needs this because
// its call and jmp keep a four-byte operand behind the operand-size prefix, while inc, dec and
// push shrink to two.
constexpr Group kGroups[] = {
    {0x80, kAlu, {Eb, Xb}},              {0x81, kAlu, {Ev, Xv}},
    {0x83, kAlu, {Ev, Xbv}},             {0x8F, {"pop"}, {Ev}},
    {0xC0, kShifts, {Eb, Ib}},           {0xC1, kShifts, {Ev, Ib}},
    {0xC6, {"mov"}, {Eb, Ib}},           {0xC7, {"mov"}, {Ev, Iv}},
    {0xD0, kShifts, {Eb, One}},          {0xD1, kShifts, {Ev, One}},
    {0xD2, kShifts, {Eb, Cl}},           {0xD3, kShifts, {Ev, Cl}},
    {0xF6, {"test", "test"}, {Eb, Ib}},  {0xF6, kUnary, {Eb}},
    {0xF7, {"test", "test"}, {Ev, Xv}},  {0xF7, kUnary, {Ev}},
    {0xFE, {"inc", "dec"}, {Eb}},
    {0xFF, {"inc", "dec", "", "", "", "", "push"}, {Ev}},
    {0xFF, {"", "", "call", "", "jmp"}, {Ed}},
};

// The six opcodes of each of kAlu, which begin at 00, 08, 10 and so on.
constexpr Forms kAluForms[] = {{Eb, Gb}, {Ev, Gv}, {Gb, Eb}, {Gv, Ev}, {Al, Xb}, {Av, Xv}};

// Indexed by the opcode's low four bits, the condition code: 0x74 gives entry 4, je.
// kConditionalSets must keep the same order.
constexpr Mnemonic kConditionalJumps[] = {
    "jo", "jno", "jb", "jae", "je", "jne", "jbe", "ja",
    "js", "jns", "jp", "jnp", "jl", "jge", "jle", "jg"};
constexpr Mnemonic kConditionalSets[] = {
    "seto", "setno", "setb", "setae", "sete", "setne", "setbe", "seta",
    "sets", "setns", "setp", "setnp", "setl", "setge", "setle", "setg"};

// The left names must be the ones that kPlain uses. An instruction such as mov is absent, since
// the size of its operands shows the difference.
constexpr Mnemonic kWordMnemonics[][2] = {
    {"pushal", "pushaw"}, {"popal", "popaw"}, {"pushfd", "pushf"}, {"popfd", "popf"},
    {"cwde", "cbw"},      {"cdq", "cwd"},     {"movsd", "movsw"},  {"cmpsd", "cmpsw"},
    {"stosd", "stosw"},   {"lodsd", "lodsw"}, {"scasd", "scasw"},
};
// clang-format on

// The tables above, spread out so that a look-up is one step.
constexpr auto kMap = [] {
  std::array<std::array<Encoding, 8>, 2 * kTwoByteOpcodes> map = {};
  for (const Plain& row : kPlain) {
    // All eight register fields get the same entry, because the byte after such an opcode may be
    // an immediate or the next instruction, and must not alter the result.
    for (int i = 0; i < row.count; ++i) map[row.opcode + i].fill({row.mnemonic, row.forms});
  }
  for (const Group& group : kGroups) {
    for (int reg = 0; reg < 8; ++reg) {
      // Without this test the kUnary row would wipe out the test entries that the row before it
      // has set.
      if (group.mnemonics[reg]) map[group.opcode][reg] = {group.mnemonics[reg], group.forms};
    }
  }
  for (size_t alu = 0; alu < kAlu.size(); ++alu) {
    for (size_t i = 0; i < std::size(kAluForms); ++i) {
      // Fills six of each eight opcodes: cmp is 7, so its {Gv, Ev} lands on 8 * 7 + 3 = 0x3B. The
      // last two of each eight, such as 0x27 for daa, keep what kPlain gave them.
      map[8 * alu + i].fill({kAlu[alu], kAluForms[i]});
    }
  }
  for (int condition = 0; condition < 16; ++condition) {
    map[0x70 + condition].fill({kConditionalJumps[condition], {Jb}});
    map[k0F + 0x80 + condition].fill({kConditionalJumps[condition], {Jd}});
    map[k0F + 0x90 + condition].fill({kConditionalSets[condition], {Eb}});
  }
  return map;
}();

}  // namespace

// The opcode must be below 0x200 and the field below 8, which ReadOpcode and RegField ensure by
// the way they build them.
Encoding FindEncoding(int opcode, int reg_field) { return kMap[opcode][reg_field]; }

Mnemonic WordMnemonic(Mnemonic mnemonic) {
  for (const auto& [plain, word] : kWordMnemonics) {
    if (plain == mnemonic) return word;
  }
  return mnemonic;
}

}  // namespace rc

// An idiom is written as its bytes, with these words for what is left to chance:
//   a, b   two registers; a has a low byte    x,y    a ModRM byte: reg field x, r/m field y
//   m      a memory operand, new each time    50+a   an opcode that holds a register
//   i8     a small constant                   i32    a large one
#include "game/idioms.h"

#include <span>
#include <sstream>
#include <string>

namespace {

struct Pattern {
  uint32_t weight;
  const char* words;
};

constexpr Pattern kInteger[] = {
    {90, "8B a,m"},                            // load
    {40, "8B b,m 8B a,m"},                     // load through a pointer
    {60, "89 a,m"},                            // store
    {40, "8B a,m 89 a,m"},                     // copy
    {25, "C7 0,m i32"},                        // store a constant
    {12, "C6 0,m i8"},                         // store a constant byte
    {30, "8B b,a"},                            // mov
    {12, "B8+a i32"},                          // mov of a constant
    {30, "8D a,m"},                            // lea
    {15, "33 a,a"},                            // clear
    {12, "03 a,m"},                            // add
    {12, "83 0,b i8"},                         // add a constant
    {10, "2B a,b"},                            // sub
    {10, "40+b"},                              // inc
    {4, "48+a"},                               // dec
    {4, "FF 0,m"},                             // inc in memory
    {8, "81 4,a i32"},                         // and
    {5, "0B a,b"},                             // or
    {3, "80 1,m i8"},                          // set bits in memory
    {8, "C1 4,a 02"},                          // shl
    {4, "C1 7,b 08"},                          // sar
    {2, "D3 5,b"},                             // shr by cl
    {8, "8A a,m 88 a,m"},                      // copy a byte
    {4, "66 8B a,m 66 89 a,m"},                // copy a word
    {4, "33 a,a 8A a,m"},                      // widen a byte
    {3, "0F BF b,m"},                          // movsx
    {2, "0F B6 b,m"},                          // movzx
    {5, "0F AF a,m"},                          // imul
    {2, "8B 0,m 99 F7 7,m"},                   // cdq, idiv
    {1, "33 D2 F7 6,m"},                       // div
    {1, "B8 67 66 66 66 F7 5,m C1 FA 02"},     // divide by ten
    {1, "03 a,m 13 b,m"},                      // add, adc
    {2, "F7 3,a 1B a,a 83 4,a i8"},            // neg, sbb, and
    {3, "33 a,a 39 b,m 0F 94 0,a"},            // sete
    {2, "B9 09 00 00 00 8D 6,m F3 A5"},        // copy a structure
    {1, "B9 10 00 00 00 33 C0 8D 7,m F3 AB"},  // clear one
    {1, "83 C9 FF 33 C0 F2 AE F7 D1 49"},      // strlen
};

constexpr Pattern kFloatingPoint[] = {
    {20, "D9 0,m D9 3,m"},                                 // copy
    {25, "D9 0,m D8 1,m D9 3,m"},                          // product
    {20, "D9 0,m D8 4,m D9 3,m"},                          // difference
    {15, "D9 0,m D8 1,m D8 0,m D9 2,m D8 6,m D9 3,m"},     // scale, add, divide
    {15, "D9 0,m D8 1,m D9 0,m D8 1,m DE C1 D9 3,m"},      // sum of products
    {8, "D9 0,m D9 0,m D9 C9 D8 1,m D9 C9 DE E9 D9 3,m"},  // scheduled with fxch
    {5, "D9 0,m D9 C0 D8 C9 D8 0,m D9 FA D9 3,m DD D8"},   // length
    {8, "DB 0,m DC 1,m DD 3,m"},                           // int to double
    {3, "D9 0,m D9 E0 D9 3,m"},                            // negate
    {2, "D9 0,m D9 FE D8 1,m D9 3,m"},                     // sine
    {2, "D9 0,m DB 3,m"},                                  // round
};

constexpr Pattern kArgument[] = {
    {30, "50+b"},               // a register
    {25, "8B a,m 50+a"},        // a variable
    {15, "8D a,m 50+a"},        // its address
    {20, "6A i8"},              // a small constant
    {8, "68 i32"},              // a large one
    {4, "51 D9 0,m D9 1C 24"},  // a float
};

constexpr Pattern kComparison[] = {
    {30, "8B a,m 85 a,a"},                 // test a variable
    {15, "85 b,b"},                        // test a register
    {8, "84 a,a"},                         // test a byte
    {12, "3B a,b"},                        // cmp of registers
    {10, "39 a,m"},                        // cmp with memory
    {15, "83 7,a i8"},                     // cmp with a constant
    {5, "80 7,m i8"},                      // cmp of a byte
    {4, "F6 0,m i8"},                      // test bits in memory
    {4, "48+a"},                           // count down
    {10, "D9 0,m D8 3,m DF E0 F6 C4 41"},  // fcomp, fnstsw, test
};

// In the order of Idiom.
constexpr std::span<const Pattern> kPatterns[] = {kInteger, kFloatingPoint, kArgument, kComparison};

enum Register : uint8_t { kEax, kEcx, kEdx, kEbx, kEsp, kEbp, kEsi, kEdi };
constexpr Register kWithLowByte[] = {kEax, kEax, kEax, kEcx, kEcx, kEdx, kEdx, kEbx};
constexpr Register kPointers[] = {kEax, kEcx, kEdx, kEbx, kEsi, kEsi, kEsi, kEdi};

enum Mode : uint8_t { kNoOffset, kByteOffset, kDwordOffset, kRegister };
constexpr uint8_t kSibFollows = 4;
constexpr uint8_t kAbsolute = 5;
constexpr uint8_t kNoIndex = 4;
constexpr uint8_t kTimesFour = 2;

class IdiomWriter {
 public:
  IdiomWriter(const Variables& variables, Dice& dice, Section& code)
      : variables_(variables),
        dice_(dice),
        code_(code),
        a_(dice.OneOf(kWithLowByte)),
        b_(dice.OneOf(kPointers)) {}

  void Write(const std::string& word) {
    if (word == "i8") {
      code_.Byte(dice_.Below(32));
    } else if (word == "i32") {
      code_.Dword(dice_.Chance(50) ? dice_.Below(0x10000) : Global());
    } else if (word.ends_with(",m")) {
      Memory(Field(word[0]));
    } else if (word[1] == ',') {
      Fields(kRegister, Field(word[0]), Field(word[2]));
    } else {
      code_.Byte(std::stoul(word, nullptr, 16) + (word.size() > 2 ? Field(word.back()) : 0));
    }
  }

 private:
  uint32_t Field(char name) const {
    if (name == 'a') return a_;
    return name == 'b' ? b_ : name - '0';
  }

  // A ModRM byte, or a SIB byte, which is cut the same way.
  void Fields(uint32_t top, uint32_t middle, uint32_t low) {
    code_.Byte(top << 6 | middle << 3 | low);
  }

  uint32_t Global() {
    return variables_.globals.address + dice_.Below(variables_.globals.size / 4) * 4;
  }

  void Memory(uint32_t reg) {
    if (dice_.Chance(40)) {
      Local(reg);
    } else if (dice_.Chance(80)) {
      Member(reg);
    } else if (dice_.Chance(70)) {
      Fields(kNoOffset, reg, kAbsolute);
      code_.Dword(Global());
    } else {
      Fields(kNoOffset, reg, kSibFollows);
      Fields(kTimesFour, a_, b_);
    }
  }

  void Local(uint32_t reg) {
    const uint32_t offset = dice_.Between(1, 24) * 4;
    if (variables_.frame_pointer) {
      Fields(kByteOffset, reg, kEbp);
      code_.Byte(-offset);
    } else {
      Fields(kByteOffset, reg, kSibFollows);
      Fields(0, kNoIndex, kEsp);
      code_.Byte(offset);
    }
  }

  void Member(uint32_t reg) {
    const bool near = dice_.Chance(75);
    Fields(near ? kByteOffset : kDwordOffset, reg, b_);
    if (near) {
      code_.Byte(dice_.Below(32) * 4);
    } else {
      code_.Dword(dice_.Between(32, 1000) * 4);
    }
  }

  const Variables& variables_;
  Dice& dice_;
  Section& code_;
  Register a_;
  Register b_;
};

}  // namespace

void WriteIdiom(Idiom kind, const Variables& variables, Dice& dice, Section& code) {
  std::istringstream words(dice.Weighted(kPatterns[static_cast<size_t>(kind)]).words);
  IdiomWriter writer(variables, dice, code);
  for (std::string word; words >> word;) writer.Write(word);
}

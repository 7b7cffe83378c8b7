// Finds out what a piece of generated C does to the guest registers by reading it. The translators
// thus need no second description of themselves that could fall out of step with their texts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "recompiler/x86/insn.h"

namespace rc {

// A bit for each of the eight guest registers, from eax.
using RegisterMask = uint8_t;
constexpr int kGuestRegisters = 8;

constexpr std::string_view GuestRegisterName(int number) { return RegisterNames[kEax + number]; }

struct RegisterEvent {
  enum Kind : uint8_t {
    Use,
    MayDefine,  // Perhaps not, or only in part: the old value may survive.
    Define,
    ExitSave,  // A SAVE on a way out.
    CallSave,  // A SAVE that a LOAD follows.
    Load,
  };

  Kind kind;
  RegisterMask registers;  // Of a SAVE or LOAD, none yet.
  uint32_t offset = 0;     // Of a SAVE or LOAD, where it stands in the text.
};

// Appends the events of one instruction's statements, in the order in which they happen.
void ScanRegisterEvents(std::string_view text, std::vector<RegisterEvent>& events);

// The word that begins at `offset`; empty when no identifier does.
inline std::string_view IdentifierAt(std::string_view text, size_t offset) {
  const auto is_letter = [](char c) { return ((c | ' ') >= 'a' && (c | ' ') <= 'z') || c == '_'; };
  if (!is_letter(text[offset])) return {};
  size_t end = offset + 1;
  while (end < text.size() && (is_letter(text[end]) || (text[end] >= '0' && text[end] <= '9'))) {
    ++end;
  }
  return text.substr(offset, end - offset);
}

// The number of the guest register of this name, or -1.
inline int GuestRegisterNumber(std::string_view word) {
  if (word.size() != 3 || word[0] != 'e') return -1;
  for (int number = 0; number < kGuestRegisters; ++number) {
    const std::string_view name = GuestRegisterName(number);
    if (word[1] == name[1] && word[2] == name[2]) return number;
  }
  return -1;
}

}  // namespace rc

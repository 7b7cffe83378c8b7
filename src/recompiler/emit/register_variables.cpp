#include "recompiler/emit/register_variables.h"

#include <algorithm>
#include <array>

#include "recompiler/emit/format.h"
#include "recompiler/emit/register_events.h"

namespace rc {
namespace {

constexpr int kRegisterVariables = 2;
// Fewer would not pay for saving and restoring the machine register.
constexpr int kFewestUses = 3;

// A local whose address is taken has to stay in memory, and counts as unused.
std::array<int, kGuestRegisters> CountUses(std::string_view body) {
  std::array<int, kGuestRegisters> uses = {};
  RegisterMask address_taken = 0;
  for (size_t offset = 0; offset < body.size();) {
    const std::string_view word = IdentifierAt(body, offset);
    if (const int number = GuestRegisterNumber(word); number >= 0) {
      ++uses[number];
      if (body.substr(0, offset).ends_with('&')) address_taken |= 1 << number;
    }
    offset += std::max<size_t>(word.size(), 1);
  }
  for (int number = 0; number < kGuestRegisters; ++number) {
    if (address_taken >> number & 1) uses[number] = 0;
  }
  return uses;
}

RegisterMask ChooseBusiest(std::array<int, kGuestRegisters> uses) {
  RegisterMask chosen = 0;
  for (int i = 0; i < kRegisterVariables; ++i) {
    const auto busiest = std::ranges::max_element(uses);
    if (*busiest >= kFewestUses) chosen |= 1 << (busiest - uses.begin());
    *busiest = 0;
  }
  return chosen;
}

std::string Declaration(std::string_view type, RegisterMask registers) {
  std::string names;
  for (int number = 0; number < kGuestRegisters; ++number) {
    if (registers >> number & 1) {
      names.append(names.empty() ? "" : ", ").append(GuestRegisterName(number));
    }
  }
  return registers ? Format(" %s %s;", type, names) : "";
}

}  // namespace

void UseRegisterVariables(std::string& text) {
  const size_t head = text.find(kFunctionHeadEnd);
  const size_t declaration = text.find(kRegisterDeclaration);
  if (declaration == text.npos || declaration < head) return;
  const RegisterMask chosen = ChooseBusiest(
      CountUses(std::string_view(text).substr(declaration + kRegisterDeclaration.size())));

  // From the back to the front, so that the positions hold. A register variable can be neither a
  // parameter nor initialised, hence c_ and the assignment.
  text.insert(text.find('\n', declaration), "\n    c = c_;");
  text.replace(declaration, kRegisterDeclaration.size(),
               "    register RcCpu* c;" + Declaration("register uint32_t", chosen) +
                   Declaration("uint32_t", ~chosen));
  text.replace(head, kFunctionHeadEnd.size(), "(RcCpu* c_) {\n");
}

}  // namespace rc

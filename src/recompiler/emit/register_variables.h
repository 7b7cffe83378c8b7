// TinyCC keeps every local in the stack frame, except that ours keeps three `register` locals in
// ebx, esi and edi. This pass gives those to the register file's pointer and to the two guest
// registers that a function names most often.
#pragma once

#include <string>
#include <string_view>

namespace rc {

// What the pass looks for, and changes, in a function's text.
constexpr std::string_view kFunctionHeadEnd = "(RcCpu* c) {\n";
constexpr std::string_view kRegisterDeclaration =
    "    uint32_t eax, ecx, edx, ebx, esp, ebp, esi, edi;";

// A text without both is left as it is.
void UseRegisterVariables(std::string& text);

}  // namespace rc

#include "recompiler/analysis/game_code.h"

#include <algorithm>

#include "recompiler/x86/decoder.h"

namespace rc {
namespace {

constexpr std::string_view NoReturnImports[] = {
    "KERNEL32.dll!ExitProcess",    "KERNEL32.dll!ExitThread",       "KERNEL32.dll!FatalAppExitA",
    "KERNEL32.dll!RaiseException", "KERNEL32.dll!TerminateProcess",
};

}  // namespace

std::optional<FlowInsn> DecodeAt(const GameImage& image, uint32_t address) {
  std::optional<FlowInsn> decoded(std::in_place);
  if (image.InCode(address) &&
      DecodeInsn(image.BytesAt(address, kLongestInstruction), address, decoded->insn)) {
    decoded->flow = ClassifyFlow(decoded->insn, decoded->target);
  } else {
    decoded.reset();
  }
  return decoded;
}

bool IsNoReturnImport(std::string_view import_text) {
  return std::ranges::find(NoReturnImports, import_text) != std::end(NoReturnImports);
}

bool FallsThrough(const GameImage& image, const FlowInsn& instruction) {
  if (instruction.flow != FlowCallSlot) return !NeverFallsThrough(instruction.flow);
  const auto imported = image.imports.find(instruction.target);
  return imported == image.imports.end() || !IsNoReturnImport(imported->second);
}

}  // namespace rc

#include "runtime/imports.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "runtime/game_memory.h"

namespace {

template <typename T>
T* PointerArgument(const Machine& machine, uint32_t index) {
  return reinterpret_cast<T*>(machine.Argument(index));
}

void ServeExitProcess(Machine& machine) { machine.Leave({Outcome::kExited, machine.Argument(0)}); }

void ServeGetStdHandle(Machine& machine) {
  machine.Return(AddressOf(GetStdHandle(machine.Argument(0))), 1);
}

void ServeWriteFile(Machine& machine) {
  machine.Return(WriteFile(PointerArgument<void>(machine, 0), PointerArgument<void>(machine, 1),
                           machine.Argument(2), PointerArgument<DWORD>(machine, 3),
                           PointerArgument<OVERLAPPED>(machine, 4)),
                 5);
}

struct ServedImport {
  std::string_view name;
  void (*serve)(Machine&);
};

constexpr ServedImport kServedImports[] = {
    {"KERNEL32.dll!ExitProcess", ServeExitProcess},
    {"KERNEL32.dll!GetStdHandle", ServeGetStdHandle},
    {"KERNEL32.dll!WriteFile", ServeWriteFile},
};

}  // namespace

void ServeImports(const StoredGame& game, Machine& machine) {
  for (const StoredGame::Import& import : game.imports) {
    const std::string name = import.dll + '!' + import.name;
    const ServedImport* served = std::ranges::find(kServedImports, name, &ServedImport::name);
    if (served == std::end(kServedImports)) {
      throw std::runtime_error("the game needs " + name + ", which the stand-in does not serve");
    }
    // A slot holds its own address, where no game code can be.
    const uint32_t slot = kGameBase + import.slot_rva;
    At<uint32_t>(slot) = slot;
    machine.Hook(slot, served->serve);
  }
}

// What a recompiled library runs on: the game's register file and stack, and the runtime's table
// of entries. Recompiled functions call each other as C functions, so the game's calls nest on the
// host's stack; the machine only sees the transfers that the library cannot resolve by itself.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/abi.h"
#include "runtime/elf_library.h"
#include "runtime/stored_game.h"

// How a run ended.
struct Outcome {
  enum Kind { kReturned, kExited, kUnsupported, kTrap, kDivideError, kNoCode };

  Kind kind = kReturned;
  // The exit code, or the game address of the fault.
  uint32_t value = 0;
  // What the recompiler refused.
  const char* what = "";
};

std::string Describe(const Outcome& outcome);

// It is its register file, so that an entry, which is handed only that, finds the rest.
class Machine : public RcCpu {
 public:
  // Runs in place of game code: it finds the return address on the game's stack and pops it.
  using HostFunction = std::function<void(Machine&)>;

  // Throws std::runtime_error unless the library was made from this game, for this interface.
  Machine(const ElfLibrary& library, const StoredGame& game);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Takes over every transfer to `address` that reaches the runtime.
  void Hook(uint32_t address, HostFunction function);

  // Calls the game's function at `address` with the registers as they stand.
  Outcome Run(uint32_t address, uint32_t return_address = 0);

  // For host functions. Leave ends the run at once and runs no destructors on its way.
  uint32_t Argument(uint32_t index) const;
  void Return(uint32_t result, uint32_t arguments_to_pop);
  [[noreturn]] void Leave(Outcome outcome);

 private:
  struct Target {
    RcFn function;
    // The function that holds this place, when it is an inner entry.
    uint32_t parent;
  };

  static Machine& Of(RcCpu* cpu) { return *static_cast<Machine*>(cpu); }
  void BindTransferEntries();
  void BindActivationEntries();
  void Call(uint32_t address);
  void Jump(uint32_t address);

  RcRuntime runtime_{sizeof(RcRuntime)};
  std::unordered_map<uint32_t, Target> targets_;
  std::unordered_map<uint32_t, HostFunction> hooks_;
  std::vector<uint32_t> stack_;
  // What the game finds at fs:0. Its first word, the chain of exception handlers, starts empty.
  std::array<uint32_t, 1024> thread_block_{UINT32_MAX};
  // The running functions that a catch can continue in, the innermost first.
  RcTry* activations_ = nullptr;
  decltype(RcTry::jb) end_of_run_{};
  Outcome outcome_;
};

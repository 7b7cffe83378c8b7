#include "runtime/machine.h"

#include <cpuid.h>

#include <sstream>
#include <stdexcept>
#include <utility>

#include "runtime/game_memory.h"
#include "runtime/x87.h"

// setjmp and longjmp on six words. The C library's pair needs a larger buffer and unwinds, which
// the library's frames carry no tables for.
extern "C" [[gnu::returns_twice]] int SavePlace(uint32_t* place);
extern "C" [[noreturn]] void ResumeAtPlace(const uint32_t* place);
asm(R"(
    .text
    _SavePlace:
        pop %edx
        mov (%esp), %eax
        mov %ebx, (%eax); mov %esi, 4(%eax); mov %edi, 8(%eax); mov %ebp, 12(%eax)
        mov %esp, 16(%eax); mov %edx, 20(%eax)
        xor %eax, %eax
        jmp *%edx
    _ResumeAtPlace:
        mov 4(%esp), %edx
        mov (%edx), %ebx; mov 4(%edx), %esi; mov 8(%edx), %edi; mov 12(%edx), %ebp
        mov 16(%edx), %esp
        mov $1, %eax
        jmp *20(%edx)
)");

namespace {

constexpr uint32_t kWord = sizeof(uint32_t);
constexpr size_t kStackWords = (1 << 20) / kWord;
// What Windows gives a new thread: 53 bits of precision, rounding to nearest.
constexpr uint32_t kInitialFpuControl = 0x27f;

const RcModule& CheckedModule(const ElfLibrary& library, const StoredGame& game) {
  const auto rc_module = library.Find<const RcModule*()>("rc_module");
  if (!rc_module) throw std::runtime_error("the library is not a recompiled game");
  const RcModule& module = *rc_module();
  if (module.abi != RC_ABI_VERSION) {
    throw std::runtime_error("the library was made for another version of the runtime");
  }
  if (module.gameStamp != game.timestamp || module.gameSize != game.image_size) {
    throw std::runtime_error("the library was made from another game");
  }
  return module;
}

// These entries are the instructions themselves; a copy that overlaps must repeat as theirs does.
void BindProcessorEntries(RcRuntime& runtime) {
  runtime.rdtsc = [](RcCpu* cpu) { asm volatile("rdtsc" : "=a"(cpu->eax), "=d"(cpu->edx)); };
  runtime.cpuid = [](RcCpu* cpu) {
    __cpuid_count(cpu->eax, cpu->ecx, cpu->eax, cpu->ebx, cpu->ecx, cpu->edx);
  };
  runtime.movs1 = [](RcCpu*, uint32_t* from, uint32_t* to, uint32_t count) {
    asm volatile("rep movsb" : "+S"(*from), "+D"(*to), "+c"(count) : : "memory");
  };
  runtime.movs4 = [](RcCpu*, uint32_t* from, uint32_t* to, uint32_t count) {
    asm volatile("rep movsl" : "+S"(*from), "+D"(*to), "+c"(count) : : "memory");
  };
  runtime.stos1 = [](uint32_t* to, uint32_t value, uint32_t count) {
    asm volatile("rep stosb" : "+D"(*to), "+c"(count) : "a"(value) : "memory");
  };
  runtime.stos4 = [](uint32_t* to, uint32_t value, uint32_t count) {
    asm volatile("rep stosl" : "+D"(*to), "+c"(count) : "a"(value) : "memory");
  };
}

}  // namespace

std::string Describe(const Outcome& outcome) {
  std::ostringstream text;
  switch (outcome.kind) {
    case Outcome::kReturned: return "returned";
    case Outcome::kExited: return "exited with " + std::to_string(outcome.value);
    case Outcome::kUnsupported: text << "unsupported (" << outcome.what << ')'; break;
    case Outcome::kTrap: text << "trap"; break;
    case Outcome::kDivideError: text << "divide error"; break;
    case Outcome::kNoCode: text << "no recompiled code"; break;
  }
  text << " at 0x" << std::hex << outcome.value;
  return text.str();
}

Machine::Machine(const ElfLibrary& library, const StoredGame& game)
    : RcCpu{.fcw = kInitialFpuControl}, stack_(kStackWords) {
  const RcModule& module = CheckedModule(library, game);
  for (uint32_t i = 0; i < module.count; ++i) targets_[module.fns[i].addr] = {module.fns[i].fn, 0};
  for (uint32_t i = 0; i < module.ninner; ++i) {
    targets_[module.inner[i].addr] = {module.inner[i].fn, module.innerParent[i]};
  }
  esp = AddressOf(&stack_.back());

  BindTransferEntries();
  BindActivationEntries();
  BindProcessorEntries(runtime_);
  BindX87Entries(runtime_);
  module.bind(&runtime_);
}

void Machine::BindTransferEntries() {
  runtime_.call = [](RcCpu* cpu, uint32_t address) { Of(cpu).Call(address); };
  runtime_.jump = [](RcCpu* cpu, uint32_t address) { Of(cpu).Jump(address); };
  runtime_.fsbase = [](RcCpu* cpu) { return AddressOf(Of(cpu).thread_block_.data()); };
  runtime_.unsupported = [](RcCpu* cpu, uint32_t at, const char* what) {
    Of(cpu).Leave({Outcome::kUnsupported, at, what});
  };
  runtime_.trap = [](RcCpu* cpu, uint32_t at) { Of(cpu).Leave({Outcome::kTrap, at}); };
  runtime_.divide_error = [](RcCpu* cpu, uint32_t at) {
    Of(cpu).Leave({Outcome::kDivideError, at});
  };
}

void Machine::BindActivationEntries() {
  runtime_.sj = SavePlace;
  runtime_.try_push = [](RcCpu* cpu, RcTry* activation, uint32_t function) {
    activation->fn = function;
    activation->esp = cpu->esp;
    activation->c = cpu;
    activation->prev = std::exchange(Of(cpu).activations_, activation);
  };
  runtime_.try_pop = [](RcTry* activation) { Of(activation->c).activations_ = activation->prev; };
}

void Machine::Hook(uint32_t address, HostFunction function) {
  hooks_[address] = std::move(function);
}

Outcome Machine::Run(uint32_t address, uint32_t return_address) {
  const ScopedFpuControl control(fcw);
  esp -= kWord;
  At<uint32_t>(esp) = return_address;
  activations_ = nullptr;
  if (SavePlace(end_of_run_)) return outcome_;
  Call(address);
  if (activations_) throw std::runtime_error("a function returned without its try_pop");
  return {};
}

uint32_t Machine::Argument(uint32_t index) const { return At<uint32_t>(esp + kWord * (1 + index)); }

void Machine::Return(uint32_t result, uint32_t arguments_to_pop) {
  eax = result;
  esp += kWord * (1 + arguments_to_pop);
}

void Machine::Leave(Outcome outcome) {
  outcome_ = outcome;
  ResumeAtPlace(end_of_run_);
}

void Machine::Call(uint32_t address) {
  if (const auto hook = hooks_.find(address); hook != hooks_.end()) return hook->second(*this);
  const auto target = targets_.find(address);
  if (target == targets_.end()) Leave({Outcome::kNoCode, address});
  target->second.function(this);
}

// A jump into a function that is running is a catch that continues there. The game has unwound its
// own stack by then, which tells the activation that it means from deeper ones of that function.
void Machine::Jump(uint32_t address) {
  const auto target = targets_.find(address);
  const uint32_t parent = target == targets_.end() ? 0 : target->second.parent;
  for (RcTry* activation = activations_; activation; activation = activation->prev) {
    if (activation->fn != parent || activation->esp < esp) continue;
    activation->target = address;
    activations_ = activation;
    ResumeAtPlace(activation->jb);
  }
  Call(address);
}

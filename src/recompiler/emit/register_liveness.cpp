#include "recompiler/emit/register_liveness.h"

#include <span>
#include <utility>

#include "recompiler/emit/register_events.h"

namespace rc {
namespace {

constexpr std::string_view kStore = "c->%s = %s; ";
constexpr std::string_view kLoad = "%s = c->%s; ";

class EventLists {
 public:
  EventLists(const Statements& statements, size_t count) {
    for (size_t position = 0; position < count; ++position) {
      ScanRegisterEvents(statements.Of(position), events_);
      starts_.push_back(events_.size());
    }
  }

  std::span<RegisterEvent> Of(size_t position) {
    return std::span(events_).subspan(starts_[position], starts_[position + 1] - starts_[position]);
  }

 private:
  std::vector<RegisterEvent> events_;
  std::vector<size_t> starts_ = {0};
};

// Takes the registers that may differ from the register file through one instruction. Each SAVE on
// the way learns what it has to store.
RegisterMask DirtyAfter(std::span<RegisterEvent> events, RegisterMask dirty) {
  for (RegisterEvent& event : events) {
    switch (event.kind) {
      case RegisterEvent::MayDefine:
      case RegisterEvent::Define: dirty |= event.registers; break;
      case RegisterEvent::ExitSave: event.registers = dirty; break;
      case RegisterEvent::CallSave: event.registers = std::exchange(dirty, 0); break;
      default: break;
    }
  }
  return dirty;
}

// Takes the registers that something will read back through one instruction. Each LOAD on the way
// learns what it has to load. A store reads its register, even where only another path changed it.
RegisterMask LiveBefore(std::span<RegisterEvent> events, RegisterMask live) {
  for (size_t i = events.size(); i-- > 0;) {
    RegisterEvent& event = events[i];
    switch (event.kind) {
      case RegisterEvent::Load: event.registers = std::exchange(live, 0); break;
      case RegisterEvent::Define: live &= ~event.registers; break;
      default: live |= event.registers;
    }
  }
  return live;
}

void ResolveSaves(const InstructionMap& instructions, EventLists& events) {
  std::vector<RegisterMask> dirty_in(instructions.Count());
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < instructions.Count(); ++i) {
      const RegisterMask dirty = DirtyAfter(events.Of(i), dirty_in[i]);
      for (const size_t next : instructions.Successors(i)) {
        changed |= next <= i && (dirty & ~dirty_in[next]);
        dirty_in[next] |= dirty;
      }
    }
  }
}

// Returns the registers that are live before each instruction.
std::vector<RegisterMask> ResolveLoads(const InstructionMap& instructions, EventLists& events) {
  std::vector<RegisterMask> live_in(instructions.Count());
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = instructions.Count(); i-- > 0;) {
      RegisterMask live = 0;
      for (const size_t next : instructions.Successors(i)) live |= live_in[next];
      live = LiveBefore(events.Of(i), live);
      changed |= live != std::exchange(live_in[i], live);
    }
  }
  return live_in;
}

std::string ForEachRegister(RegisterMask registers, std::string_view format) {
  std::string text;
  for (int number = 0; number < kGuestRegisters; ++number) {
    const std::string_view name = GuestRegisterName(number);
    if (registers >> number & 1) AppendFormat(text, format, {name, name});
  }
  return text;
}

void Rewrite(std::string_view text, std::span<const RegisterEvent> events, Statements& out) {
  constexpr size_t kMarkLength = std::string_view("SAVE;").size();
  size_t copied = 0;
  for (const RegisterEvent& event : events) {
    if (event.kind < RegisterEvent::ExitSave) continue;
    out.Extend(text.substr(copied, event.offset - copied));
    out.Extend(
        ForEachRegister(event.registers, event.kind == RegisterEvent::Load ? kLoad : kStore));
    copied = event.offset + kMarkLength;
    if (text.substr(copied).starts_with(' ')) ++copied;
  }
  out.Extend(text.substr(copied));
}

}  // namespace

std::string ResolveSaveLoad(const InstructionMap& instructions, size_t entry_position,
                            Statements& statements) {
  EventLists events(statements, instructions.Count());
  ResolveSaves(instructions, events);
  const std::vector<RegisterMask> live_in = ResolveLoads(instructions, events);

  Statements resolved;
  for (size_t i = 0; i < instructions.Count(); ++i) {
    resolved.BeginInstruction();
    Rewrite(statements.Of(i), events.Of(i), resolved);
  }
  statements = std::move(resolved);
  return ForEachRegister(live_in[entry_position], kLoad);
}

}  // namespace rc

// The guest's x87 stack lives in the register file, but a straight run of x87 instructions need not
// go there each time. Within a run the slots that it touches are C locals, x0, x1 and so on, and
// pushes, pops and exchanges only change which local stands for which slot: they happen while
// translating and cost nothing when the game runs. The flush at the run's end writes back.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "recompiler/emit/statements.h"

namespace rc {

class X87Cache {
 public:
  explicit X87Cache(Statements& statements) : statements_(statements) {}

  // The local that holds st(i), loaded now if this is its first use in the run.
  std::string SlotName(int i);
  void SetSlot(int i, std::string_view value);
  // The same local, for a statement of the caller's that may change it.
  std::string SlotToChange(int i);
  void Push(std::string_view value);
  void Pop();
  void Exchange(int i);

  // Ends the run, leaving the register file exact.
  void Flush();
  // Ends it without: for a stop, after which nothing runs.
  void Abandon() { active_ = false; }

  // The line that declares the locals; empty when the function needs none.
  std::string Declarations() const;

 private:
  struct CachedSlot {
    int local;
    bool dirty;
  };

  void Start();
  CachedSlot& Slot(int i);
  int LowestFreeNumber();

  Statements& statements_;
  bool active_ = false;
  int pushes_ = 0;                   // Less the pops, since the run began.
  std::map<int, CachedSlot> slots_;  // By their place relative to the top when the run began.
  int temp_count_ = 0;
};

}  // namespace rc

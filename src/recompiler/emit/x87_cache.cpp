/*
 * Turns x87 stack operations into statements on C locals, tracking at translation time which local
 * stands for which slot. Slots are keyed by their place relative to the top at the run's start, so
 * st(i) is at place i - pushes_. The first use starts a run with an empty map, and Slot then finds
 * a local or loads one. Flush writes the changed slots and the new top back, after which the next
 * use starts afresh.
 */
#include "recompiler/emit/x87_cache.h"

#include <algorithm>
#include <vector>

namespace rc {

std::string X87Cache::SlotName(int i) { return Format("x%d", Slot(i).local); }

void X87Cache::SetSlot(int i, std::string_view value) {
  statements_.Add("%s = %s;", SlotToChange(i), value);
}

std::string X87Cache::SlotToChange(int i) {
  CachedSlot& slot = Slot(i);
  slot.dirty = true;
  return Format("x%d", slot.local);
}

void X87Cache::Push(std::string_view value) {
  Start();
  const int local = LowestFreeNumber();
  statements_.Add("x%d = %s;", local, value);
  ++pushes_;
  // The first push of a run lands at place -1. It is dirty from the start, since the register file
  // does not have the value.
  slots_[-pushes_] = {local, true};
}

void X87Cache::Pop() {
  Start();
  // A popped value is dropped even if dirty, and its local becomes free again. A pop without a
  // push makes pushes_ -1, so st(0) is then place 1.
  slots_.erase(-pushes_);
  --pushes_;
}

void X87Cache::Exchange(int i) {
  if (i == 0) return;
  // This reference outlives the insertion that Slot(i) may make, because a std::map does not move
  // its elements.
  CachedSlot& top = Slot(0);
  CachedSlot& other = Slot(i);
  std::swap(top.local, other.local);
  // Each local now stands for the other register, so both must be written back even if neither
  // value changed.
  top.dirty = other.dirty = true;
}

void X87Cache::Flush() {
  if (!active_) return;
  active_ = false;
  std::string text;
  for (const auto& [place, slot] : slots_) {
    if (slot.dirty) text += Format("c->st[(ft + %du) & 7] = x%d; ", place & 7, slot.local);
  }
  // After two net pushes, -2 & 7 is 6, which moves ftop down by two modulo 8.
  if (pushes_) text += Format("c->ftop = (ft + %du) & 7; c->fdepth += %du;", -pushes_ & 7, pushes_);
  if (!text.empty()) statements_.Add(text);
}

std::string X87Cache::Declarations() const {
  if (temp_count_ == 0) return "";
  std::string text = Format("%suint32_t ft; fp_t x0", kNewLine);
  for (int local = 1; local < temp_count_; ++local) text += Format(", x%d", local);
  return text + ';';
}

void X87Cache::Start() {
  if (active_) return;
  active_ = true;
  pushes_ = 0;
  slots_.clear();
  statements_.Add("ft = c->ftop;");
}

X87Cache::CachedSlot& X87Cache::Slot(int i) {
  Start();
  const int place = i - pushes_;
  if (const auto cached = slots_.find(place); cached != slots_.end()) return cached->second;
  const int local = LowestFreeNumber();
  statements_.Add("x%d = c->st[(ft + %du) & 7];", local, place & 7);
  return slots_[place] = {local, false};
}

int X87Cache::LowestFreeNumber() {
  std::vector<bool> taken(temp_count_);
  for (const auto& [place, slot] : slots_) taken[slot.local] = true;
  const int local = std::find(taken.begin(), taken.end(), false) - taken.begin();
  // The highest count is kept across runs, so that Declarations covers all of them.
  temp_count_ = std::max(temp_count_, local + 1);
  return local;
}

}  // namespace rc

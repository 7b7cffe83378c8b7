// One function's instructions in address order, and which of them may run after which. Every other
// pass of the emitter knows an instruction by its position here.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "recompiler/analysis/result.h"
#include "recompiler/x86/flow.h"

namespace rc {

class InstructionMap {
 public:
  // Decodes `function` for the generated function that enters it at `entry`.
  InstructionMap(const GameImage& image, const AnalysisResult& analysis,
                 const FunctionInfo& function, uint32_t entry);

  const std::vector<FlowInsn>& All() const { return instructions_; }
  const FlowInsn& operator[](size_t position) const { return instructions_[position]; }
  size_t Count() const { return instructions_.size(); }

  std::optional<size_t> PositionOf(uint32_t address) const;
  // The same, but not for the start of another function: that is called, never jumped to.
  std::optional<size_t> LabelPositionOf(uint32_t address) const;
  // Whether the next position holds the instruction that lies right behind this one.
  bool NextIsAdjacent(size_t position) const;
  // The same, and that instruction does not start another function.
  bool RunsOn(size_t position) const;

  std::span<const size_t> Successors(size_t position) const {
    return std::span(successors_)
        .subspan(first_successor_[position],
                 first_successor_[position + 1] - first_successor_[position]);
  }

 private:
  bool IsOtherFunction(uint32_t address) const;
  void DecodeRun(uint32_t address);
  std::vector<uint32_t> JumpTableTargets(const FlowInsn& jump) const;
  void AddSuccessors(size_t position, const std::set<size_t>& table_targets);

  const GameImage& image_;
  const AnalysisResult& analysis_;
  uint32_t entry_;
  uint32_t next_start_;  // Up to here, where most instructions lie, no other function begins.
  std::vector<FlowInsn> instructions_;
  std::vector<uint32_t> order_;  // Their addresses.
  std::vector<size_t> successors_;
  std::vector<size_t> first_successor_;
};

}  // namespace rc

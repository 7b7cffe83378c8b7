// Everything that is known about the generated function being written, and all that its translators
// hand to one another. It lives for one entry: a function's start, or a place inside it.
#pragma once

#include <optional>
#include <vector>

#include "recompiler/emit/flag_liveness.h"
#include "recompiler/emit/fused_compare.h"
#include "recompiler/emit/instruction_map.h"
#include "recompiler/emit/settings.h"
#include "recompiler/emit/statements.h"
#include "recompiler/emit/x87_cache.h"

namespace rc {

struct FunctionEmitter {
  const GameImage& image;
  const AnalysisResult& analysis;
  const RecompileSettings& settings;
  const FunctionInfo& function;
  const uint32_t entry;
  // The places inside the function at which a catch may resume this activation.
  std::vector<uint32_t> continuations;

  // These are by position in `instructions`.
  const InstructionMap instructions{image, analysis, function, entry};
  const FlagLiveness liveness = ComputeFlagLiveness(instructions);
  std::vector<bool> labels = std::vector<bool>(instructions.Count());
  std::vector<bool> fused_compares = labels;

  size_t position = 0;  // Of the instruction being translated.
  Statements statements;
  std::optional<FusedCompare> fused_pending;
  X87Cache x87{statements};
  // Whether it can stop: a stop written in any place, or a jump to where no generated function
  // begins. The module writer counts these.
  bool has_stop = false;

  FlagMask LiveFlags() const { return liveness.flags_out[position]; }

  // Whether generated code may call the function at this address by its name.
  bool IsCallable(uint32_t address) const {
    return analysis.functions.contains(address) && !settings.hooked_functions.contains(address);
  }
};

}  // namespace rc

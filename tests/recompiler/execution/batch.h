// Many cases in one made-up game, so that a single run of the compiler serves them all. A case is
// a few functions of machine code; it passes when the processor and the recompiled library, started
// from the same state, end in the same state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/bytes.h"
#include "recompiler/execution/state.h"
#include "recompiler/execution/steps.h"

class Batch {
 public:
  enum class Label : size_t {};

  // The case starts at the first function that follows. `starts` must outlive the batch.
  void BeginCase(std::string title, std::span<const State> starts);
  void BeginFunction(Label label);

  Label NewLabel();
  void Place(Label label);

  // `text` is what a failure shows for the bytes.
  void Add(const std::string& text, const Bytes& code);
  void Add(const Step& step);
  // The bytes, then a 32-bit operand: a number, a label's address, or the way to a label.
  void AddWithWord(const std::string& text, Bytes code, uint32_t word);
  void AddWithAddress(const std::string& text, const Bytes& code, Label label);
  void AddTransfer(const std::string& text, const Bytes& code, Label label);

  // Stores the flags of `mask` in the workspace, which makes all six live.
  void AddFlagsStore(uint32_t mask);
  void AddReturn();

  // Recompiles the batch and runs it both ways. A case that differs fails the test with its code,
  // its C and the states.
  void ExpectSameBothWays() const;

 private:
  struct Case {
    std::string title;
    std::span<const State> starts;
    std::string listing;
    std::vector<uint32_t> functions;
  };
  struct Reference {
    size_t offset;
    Label label;
    // What the operand counts from.
    uint32_t base;
  };

  uint32_t Here() const;
  Bytes Link() const;

  Bytes code_;
  std::vector<Case> cases_;
  std::vector<uint32_t> label_addresses_;
  std::vector<Reference> references_;
};

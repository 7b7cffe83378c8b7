// The working state of one round of the analysis. A game has a million instructions and the setup
// is a 32-bit process, so what is known about them is kept in flat arrays with a cell per code
// byte, and an instruction is decoded again when its operands are wanted.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "recompiler/analysis/result.h"
#include "recompiler/x86/flow.h"

namespace rc {

template <typename Cell>
class PerCodeByte {
 public:
  explicit PerCodeByte(const GameImage& image)
      : start_(image.code_start), cells_(image.code_end - image.code_start) {}

  // An empty cell outside the code.
  Cell operator[](uint32_t address) const {
    return address - start_ < cells_.size() ? cells_[address - start_] : Cell();
  }
  void Set(uint32_t address, Cell cell) { cells_[address - start_] = cell; }

 private:
  uint32_t start_;
  std::vector<Cell> cells_;
};

// A push or mov whose immediate lies in the code: a function pointer, or a number that looks like
// one.
struct CodePointer {
  uint32_t instruction;
  uint32_t value;
  bool pushed;
};

// Every instruction that this round has decoded, those of trials that were rolled back included.
class DecodedInstructions {
 public:
  struct Shape {
    uint8_t length = 0;  // 0 where nothing has been decoded.
    FlowKind flow = FlowNone;
  };

  explicit DecodedInstructions(const GameImage& image) : image_(image), shapes_(image) {}

  std::optional<FlowInsn> Decode(uint32_t address);

  // These look only at what has been decoded.
  Shape ShapeAt(uint32_t address) const { return shapes_[address]; }
  std::optional<FlowInsn> At(uint32_t address) const;
  std::optional<FlowInsn> EndingAt(uint32_t address) const;
  uint32_t Count() const { return count_; }
  // A copy, in the order of their instructions.
  std::vector<CodePointer> CodePointers() const;

 private:
  const GameImage& image_;
  PerCodeByte<Shape> shapes_;
  std::vector<CodePointer> code_pointers_;
  uint32_t count_ = 0;
};

enum AnalysisConflict : uint32_t {
  // What was explored cannot be code.
  ConflictOutsideCode,
  ConflictUndecodable,
  ConflictOverlap,
  ConflictTableEntry,
  // It is code, but not every way out of it is known.
  ConflictSlotNotImport,
  ConflictIndirectJump,
  ConflictUnboundedTable,
};

// What a trial added, so that it can be taken back.
struct UndoEntry {
  enum class Added { Function, ByteOwner, Owner, JumpTable };
  Added what;
  uint32_t address;
};
using UndoLog = std::vector<UndoEntry>;

// What earlier rounds have learnt. Each of these can change what exploration decides.
struct Findings {
  std::set<std::pair<uint32_t, uint32_t>> table_ranges;  // Start and end.
  std::set<uint32_t> excluded_data_starts;
  std::multimap<uint32_t, uint32_t> continuations;  // By the start of their function.
  std::set<uint32_t> continuation_addresses;
};

// The values of `byte_owners` that are not an instruction's address.
constexpr uint32_t kFreeByte = 0;
constexpr uint32_t kTableByte = 1;

struct Analysis {
  Analysis(const GameImage& image, Findings findings);

  void LogAdded(UndoEntry::Added what, uint32_t address) {
    if (undo) undo->push_back({what, address});
  }
  void RollBack(const UndoLog& log);

  const GameImage& image;
  const Findings carried;
  DecodedInstructions instructions;
  PerCodeByte<uint32_t> owners;       // Of an instruction, the first function that claimed it.
  PerCodeByte<uint32_t> byte_owners;  // Of a byte, the instruction that covers it.
  std::map<uint32_t, FunctionInfo> functions;
  PerCodeByte<bool> function_starts;  // The keys of `functions`, asked at every instruction.
  std::map<uint32_t, JumpTable> jump_tables;
  // In bytes: how far from an address a table that covers it may begin.
  uint32_t longest_table = 0;
  std::vector<AnalysisConflict> conflicts;
  std::deque<uint32_t> queue;
  std::optional<UndoLog> undo;  // Only during a trial.
};

}  // namespace rc

/*
 * Runs the rounds in which functions are found. Each round builds a fresh Analysis from the image
 * and the Findings so far, explores from the entry point, tries starts named by data words and
 * immediates until a pass adds none, and tries the gaps last. Learn then examines the finished
 * round, and when it adds to the Findings, the round is dropped and done again with them. Only the
 * last round fills the result.
 */
#include "recompiler/analysis/analyze.h"

#include "recompiler/analysis/continuations.h"
#include "recompiler/analysis/explore.h"
#include "recompiler/analysis/jump_tables.h"

namespace rc {
namespace {

// Learn is not asked in the eighth round, so that round's result stands whatever it could still
// teach.
constexpr uint32_t kMaxRounds = 8;
constexpr uint32_t kFunctionAlignment = 16;
constexpr int kMaxInstructionsOverNumber = 16;

// A word of a data section whose value lies in the code.
struct DataPointer {
  uint32_t address;
  uint32_t value;
};
using DataPointers = std::vector<DataPointer>;

// Reads whole words at steps of four from each section's start, so a pointer stored at another
// offset is not seen. Of ten bytes, the words at 0 and 4 are read.
DataPointers FindDataPointers(const GameImage& image) {
  DataPointers pointers;
  for (const ImageSection& section : image.sections) {
    if (section.IsCode()) continue;
    const ByteView bytes = image.BytesAt(section.va, section.virtual_size);
    for (uint32_t offset = 0; offset + 4 <= bytes.size(); offset += 4) {
      const uint32_t value = ReadLe32(bytes, offset);
      if (image.InCode(value)) pointers.push_back({section.va + offset, value});
    }
  }
  return pointers;
}

// A jump table's words lead into the middle of a function and must not become starts. The excluded
// values were learned in earlier rounds.
int TryDataStarts(Analysis& analysis, const DataPointers& pointers) {
  int added = 0;
  for (const auto [address, value] : pointers) {
    if (!IsInsideJumpTable(analysis, address) &&
        !analysis.carried.excluded_data_starts.contains(value)) {
      added += TryFunctionStart(analysis, value, "data");
    }
  }
  return added;
}

// The instruction needs an owner: one that belongs to no function says nothing about the game's
// code.
int TryImmediateStarts(Analysis& analysis) {
  int added = 0;
  for (const CodePointer& pointer : analysis.instructions.CodePointers()) {
    if (analysis.owners[pointer.instruction]) {
      added += TryFunctionStart(analysis, pointer.value, "imm");
    }
  }
  return added;
}

// An owner above kTableByte is the address of the instruction that covers the byte. Undecoded
// bytes before the address count only when they are padding, which is stricter than
// SomethingEndsAt.
bool FollowsPaddingOrEnd(const Analysis& analysis, uint32_t address) {
  const uint32_t before = analysis.byte_owners[address - 1];
  return address == analysis.image.code_start ||
         IsPadding(ReadImageU8(analysis.image, address - 1)) ||
         (before > kTableByte && MayEndFunction(analysis.instructions.ShapeAt(before).flow));
}

// Steps are counted from code_start, and a place that begins with a zero byte is passed over. This
// is a single sweep: what it finds brings no further pass over data and immediates.
void TryGapStarts(Analysis& analysis) {
  const GameImage& image = analysis.image;
  for (uint32_t address = image.code_start; address < image.code_end;
       address += kFunctionAlignment) {
    if (ReadImageU8(image, address) != 0 && FollowsPaddingOrEnd(analysis, address)) {
      TryFunctionStart(analysis, address, "gap");
    }
  }
}

void FindFunctions(Analysis& analysis, const DataPointers& pointers, const PassCallback& pass) {
  QueueFunction(analysis, analysis.image.entry, "entry");
  ExploreQueue(analysis);
  int added = 0;
  // A function that was added can hold new immediates, or supply the ending that an earlier
  // candidate lacked before it, so both sources are tried again. The loop ends because a start
  // already known is never added twice.
  do {
    added = TryDataStarts(analysis, pointers);
    added += TryImmediateStarts(analysis);
    if (pass) pass("analysis pass");
  } while (added);
  TryGapStarts(analysis);
}

// A number in the data may happen to point into the middle of a real function and explore cleanly
// from there. The real one, named by an immediate, then collides with it and is rolled back.
void ExcludeDataStartsInside(const Analysis& analysis, uint32_t address, Findings& findings) {
  for (int i = 0; i < kMaxInstructionsOverNumber; ++i) {
    const auto [length, flow] = analysis.instructions.ShapeAt(address);
    // Only bytes strictly inside the instruction count. One of five bytes at 0x1000 excludes data
    // starts at 0x1001 to 0x1004, but not at 0x1000 or 0x1005.
    for (uint32_t inside = address + 1; inside < address + length; ++inside) {
      if (analysis.function_starts[inside] && analysis.functions.at(inside).reason == "data") {
        findings.excluded_data_starts.insert(inside);
      }
    }
    if (length == 0 || MayEndFunction(flow)) return;
    address += length;
  }
}

// An immediate in owned code whose value is neither a start nor owned was refused or rolled back,
// so its surroundings are searched for the data start in its way. Growth of the set decides the
// answer, as the same start may be inserted repeatedly.
bool FindNumbersTakenForCode(const Analysis& analysis, Findings& findings) {
  const size_t known = findings.excluded_data_starts.size();
  for (const CodePointer& pointer : analysis.instructions.CodePointers()) {
    if (analysis.owners[pointer.instruction] && !analysis.function_starts[pointer.value] &&
        !analysis.owners[pointer.value]) {
      ExcludeDataStartsInside(analysis, pointer.value, findings);
    }
  }
  return findings.excluded_data_starts.size() > known;
}

bool FindTableRanges(const Analysis& analysis, Findings& findings) {
  auto ranges = JumpTableRanges(analysis);
  if (ranges == findings.table_ranges) return false;
  // Merging only adds, so ranges from earlier rounds stay.
  findings.table_ranges.merge(ranges);
  return true;
}

// Adds the first kind of news to `findings` and names it; null when the round brought none.
const char* Learn(const Analysis& analysis, Findings& findings) {
  // One kind is enough: the round is about to be discarded, and the later checks would judge
  // decisions that the next round may make differently.
  if (FindCatchContinuations(analysis, findings)) {
    return "analysis: again, with the catch continuations in their functions";
  }
  if (FindNumbersTakenForCode(analysis, findings)) {
    return "analysis: again, without numbers taken for code";
  }
  if (FindTableRanges(analysis, findings)) return "analysis: again, with the jump tables found";
  return nullptr;
}

// Maps each named address inside a function to that function: with a function at 0x2000 owning an
// instruction at 0x2040, a data word 0x2040 gives the pair 0x2040, 0x2000. Owners are set only
// where instructions begin, so a pointer into the middle of one is dropped.
std::map<uint32_t, uint32_t> FindInnerEntries(const Analysis& analysis,
                                              const DataPointers& pointers) {
  std::map<uint32_t, uint32_t> entries;
  const auto consider = [&](uint32_t address) {
    const uint32_t function = analysis.owners[address];
    if (function && !analysis.function_starts[address]) entries[address] = function;
  };
  for (const CodePointer& pointer : analysis.instructions.CodePointers()) {
    if (analysis.owners[pointer.instruction]) consider(pointer.value);
  }
  for (const auto [address, value] : pointers) {
    if (!IsInsideJumpTable(analysis, address)) consider(value);
  }
  return entries;
}

}  // namespace

void AnalyzeGame(const GameImage& image, AnalysisResult& result, const PassCallback& pass) {
  const DataPointers pointers = FindDataPointers(image);
  Findings findings;
  for (result.rounds = 1;; ++result.rounds) {
    Analysis analysis(image, findings);
    FindFunctions(analysis, pointers, pass);

    if (const char* news = result.rounds < kMaxRounds ? Learn(analysis, findings) : nullptr) {
      if (pass) pass(news);
      continue;
    }
    // Has to come before the moves below, since it still reads the analysis.
    result.inner_entries = FindInnerEntries(analysis, pointers);
    result.decoded_instructions = analysis.instructions.Count();
    result.functions = std::move(analysis.functions);
    result.jump_tables = std::move(analysis.jump_tables);
    return;
  }
}

}  // namespace rc

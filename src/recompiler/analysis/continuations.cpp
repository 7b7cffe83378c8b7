/*
 * Finds where catch blocks resume, and for which function, from decoded instructions and the
 * image's tables. Each code address that an owned instruction pushes is tested as a stub; behind a
 * real one, the record's try blocks and their catches lead to handlers, whose code is followed to
 * the addresses they return. Those the pushing function does not own go into the Findings, and the
 * next round explores them as further blocks of that function. The analysis itself is only read.
 */
#include "recompiler/analysis/continuations.h"

#include <algorithm>

namespace rc {
namespace {

// mov eax, record; jmp handler
struct Stub {
  // Five bytes of mov, with the record's address from its second byte on, then five of jmp.
  static constexpr uint32_t kSize = 10;
  static constexpr uint8_t kMovEax = 0xB8;
  static constexpr uint32_t kRecord = 1;
  static constexpr uint32_t kJump = 5;
  static constexpr uint8_t kJmp = 0xE9;
};

// The function's record lists its try blocks, and each try block its catches, in the same way.
constexpr uint32_t kCountField = 12;
// Holds the address of the first entry; the entries lie one after another.
constexpr uint32_t kArrayField = 16;
constexpr uint32_t kCatchCodeField = 12;
constexpr uint32_t kRecordSize = 20;
constexpr uint32_t kTryBlockSize = 20;
constexpr uint32_t kCatchSize = 16;
constexpr uint32_t kRecordMagic = 0x19930520;  // Its low four bits are a version.

// A count above its limit is taken as a sign of a false record, and the list is treated as empty
// instead of being cut short.
constexpr uint32_t kMaxTryBlocks = 256;
constexpr uint32_t kMaxCatches = 64;
constexpr size_t kMaxHandlerInstructions = 4096;

std::optional<uint32_t> RecordOfStub(const GameImage& image, uint32_t stub) {
  if (!image.InCode(stub + Stub::kSize) || ReadImageU8(image, stub) != Stub::kMovEax ||
      ReadImageU8(image, stub + Stub::kJump) != Stub::kJmp) {
    return std::nullopt;
  }
  const uint32_t record = ReadImageU32(image, stub + Stub::kRecord);
  // The whole record must lie in one data section before any of it is read. The sum is made in 64
  // bits because 0xFFFFFFF0 + 20 would wrap round to 4 in 32 and pass as a low address.
  const bool in_data = std::ranges::any_of(image.sections, [&](const ImageSection& section) {
    return !section.IsCode() && record >= section.va &&
           uint64_t{record} + kRecordSize <= section.va + section.virtual_size;
  });
  // The version bits are masked off, so 0x19930522 matches as well as 0x19930520.
  if (!in_data || (ReadImageU32(image, record) & ~0xFu) != kRecordMagic) return std::nullopt;
  return record;
}

// The addresses of the entries that a record or a try block lists; none when they are too many.
std::vector<uint32_t> EntriesOf(const GameImage& image, uint32_t owner, uint32_t entry_size,
                                uint32_t limit) {
  const uint32_t count = ReadImageU32(image, owner + kCountField);
  const uint32_t array = ReadImageU32(image, owner + kArrayField);
  std::vector<uint32_t> entries(count <= limit ? count : 0);
  // With entries of 20 bytes, the third is at array + 40.
  for (uint32_t i = 0; i < entries.size(); ++i) entries[i] = array + i * entry_size;
  return entries;
}

std::vector<uint32_t> CatchHandlers(const GameImage& image, uint32_t record) {
  std::vector<uint32_t> handlers;
  for (const uint32_t try_block : EntriesOf(image, record, kTryBlockSize, kMaxTryBlocks)) {
    for (const uint32_t entry : EntriesOf(image, try_block, kCatchSize, kMaxCatches)) {
      handlers.push_back(ReadImageU32(image, entry + kCatchCodeField));
    }
  }
  return handlers;
}

// mov eax, address; ret
bool ReturnsCodeAddress(const Analysis& analysis, const Insn& insn) {
  // The return must follow the mov directly; with any instruction between them, the address is not
  // recognised.
  const Operand& source = insn.operands[1];
  return insn.mnemonic == "mov" && insn.operands[0].reg == kEax && source.IsImmediate() &&
         analysis.image.InCode(source.Value()) &&
         analysis.instructions.ShapeAt(insn.Next()).flow == FlowReturn;
}

// Follows both ways of a branch and the target of a jump, but does not enter calls. The visited
// set is shared by all paths, so loops end and joined paths are walked once. The outer limit is
// checked only between paths: one begun at 4095 visited instructions may add 4096 more, 8191 in
// all.
std::vector<uint32_t> AddressesReturnedBy(const Analysis& analysis, uint32_t handler) {
  std::vector<uint32_t> returned;
  std::vector<uint32_t> paths = {handler};
  std::set<uint32_t> visited;
  while (!paths.empty() && visited.size() < kMaxHandlerInstructions) {
    uint32_t address = paths.back();
    paths.pop_back();
    for (size_t i = 0; i < kMaxHandlerInstructions; ++i) {
      const std::optional<FlowInsn> instruction = analysis.instructions.At(address);
      if (!instruction || !visited.insert(address).second) break;
      const auto& [insn, flow, target] = *instruction;
      if (ReturnsCodeAddress(analysis, insn)) returned.push_back(insn.operands[1].Value());
      if (flow == FlowBranch || flow == FlowJump) paths.push_back(target);
      if (NeverFallsThrough(flow)) break;
      address = insn.Next();
    }
  }
  return returned;
}

// The container accepts equal pairs, and FindCatchContinuations judges by its size, so a repeated
// pair would pass for news and cause needless rounds.
void AddContinuation(uint32_t function, uint32_t continuation, Findings& findings) {
  const auto [first, last] = findings.continuations.equal_range(function);
  if (std::any_of(first, last, [&](const auto& known) { return known.second == continuation; })) {
    return;
  }
  findings.continuations.emplace(function, continuation);
  // Keeps CouldStartFunction from taking the address for a function of its own.
  findings.continuation_addresses.insert(continuation);
}

}  // namespace

bool FindCatchContinuations(const Analysis& analysis, Findings& findings) {
  const size_t known = findings.continuations.size();
  std::map<uint32_t, std::vector<uint32_t>> returned_by;  // Records may share their handlers.

  for (const CodePointer& pointer : analysis.instructions.CodePointers()) {
    const uint32_t function = analysis.owners[pointer.instruction];
    if (!pointer.pushed || !function) continue;
    const std::optional<uint32_t> record = RecordOfStub(analysis.image, pointer.value);
    if (!record) continue;

    for (const uint32_t handler : CatchHandlers(analysis.image, *record)) {
      const auto [returned, is_new] = returned_by.try_emplace(handler);
      // A handler's code is walked only the first time it turns up; later records reuse the list,
      // though each pushing function is still compared with it.
      if (is_new) returned->second = AddressesReturnedBy(analysis, handler);
      for (const uint32_t continuation : returned->second) {
        if (analysis.owners[continuation] != function) {
          AddContinuation(function, continuation, findings);
        }
      }
    }
  }
  return findings.continuations.size() > known;
}

}  // namespace rc

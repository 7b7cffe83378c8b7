/*
 * Assembles small functions into one executable, recompiles it once, and compares each case's run
 * on the processor with its recompiled run. Code grows at the end of one buffer, so the next
 * address follows from the buffer's size. References to labels are only noted while cases are
 * written, and Link fills in the operands once the labels have addresses. BeginCase must come
 * before anything that writes code or places a label, because the listing goes to the last case.
 */
#include "recompiler/execution/batch.h"

#include <gtest/gtest.h>

#include <sstream>

#include "recompiler/execution/recompiled_game.h"
#include "runtime/game_memory.h"
#include "support/executable.h"

namespace {

constexpr uint32_t kCodeStart = kGameBase + 0x1000;
constexpr uint32_t kWord = sizeof(uint32_t);
constexpr uint8_t kCall = 0xe8;
constexpr uint8_t kReturn = 0xc3;
constexpr int kFailuresShown = 3;

std::string Hex(uint32_t number) { return (std::ostringstream() << std::hex << number).str(); }

void AppendWord(Bytes& code, uint32_t word) { PutU32(code, code.size(), word); }

size_t Index(Batch::Label label) { return static_cast<size_t>(label); }

std::string Name(Batch::Label label) { return "L" + std::to_string(Index(label)); }

// Empty when the two ways agree from every start.
std::string FirstDifference(Machine& machine, uint32_t address, std::span<const State> starts) {
  for (const State& start : starts) {
    Outcome outcome;
    const State expected = RunOnProcessor(address, start);
    const State actual = RunRecompiled(machine, address, start, outcome);
    // A run that stops without returning counts as a difference, even if the states happen to
    // match.
    if (outcome.kind == Outcome::kReturned && actual == expected) continue;
    return "Recompiled, it " + Describe(outcome) + ".\n" + Tabulate(start, expected, actual);
  }
  return "";
}

}  // namespace

uint32_t Batch::Here() const { return kCodeStart + code_.size(); }

void Batch::BeginCase(std::string title, std::span<const State> starts) {
  cases_.push_back({std::move(title), starts});
}

void Batch::BeginFunction(Label label) {
  cases_.back().functions.push_back(Here());
  cases_.back().listing += '\n';
  Place(label);
}

// A label is an index into the address table and holds 0 until Place, so a label that is referred
// to must be placed before Link.
Batch::Label Batch::NewLabel() {
  label_addresses_.emplace_back();
  return Label{label_addresses_.size() - 1};
}

void Batch::Place(Label label) {
  label_addresses_[Index(label)] = Here();
  cases_.back().listing += Name(label) + ":\n";
}

void Batch::Add(const std::string& text, const Bytes& code) {
  cases_.back().listing += "  " + Hex(Here()) + "  " + text + '\n';
  code_.insert(code_.end(), code.begin(), code.end());
}

void Batch::Add(const Step& step) { Add(step.text, {step.code_begin, step.code_end}); }

void Batch::AddWithWord(const std::string& text, Bytes code, uint32_t word) {
  AppendWord(code, word);
  Add(text, code);
}

void Batch::AddWithAddress(const std::string& text, const Bytes& code, Label label) {
  // The operand lands right after the opcode bytes: with 10 bytes written and a 3-byte opcode, at
  // offset 13. Base 0 makes it an absolute address.
  references_.push_back({code_.size() + code.size(), label, 0});
  AddWithWord(text + ' ' + Name(label), code, 0);
}

void Batch::AddTransfer(const std::string& text, const Bytes& code, Label label) {
  AddWithAddress(text, code, label);
  // The operand ends the instruction, so Here() is now the next instruction, from which the
  // processor counts a relative jump or call.
  references_.back().base = Here();
}

void Batch::AddFlagsStore(uint32_t mask) {
  Add("pushfd", {0x9c});
  // This changes the flags, but the copy on the stack is already taken.
  AddWithWord("and dword ptr [esp], 0x" + Hex(mask), {0x81, 0x24, 0x24}, mask);
  AddWithWord("pop [FLAGS]", {0x8f, 0x05}, kFlagsWord);
}

void Batch::AddReturn() { Add("ret", {kReturn}); }

// The entry never runs. It calls every function, so that the analysis knows each for one.
Bytes Batch::Link() const {
  Bytes code = code_;
  for (const Case& each : cases_) {
    for (const uint32_t function : each.functions) {
      code.push_back(kCall);
      // The size is read before the word goes in, so adding kWord gives the end of the call.
      // Functions lie behind it and the difference wraps: with 0x10 bytes of code, a call to the
      // first byte gets 0 - 0x15, or 0xffffffeb.
      AppendWord(code, function - (kCodeStart + code.size() + kWord));
    }
  }
  code.push_back(kReturn);
  for (const Reference& reference : references_) {
    PutU32(code, reference.offset, label_addresses_[Index(reference.label)] - reference.base);
  }
  return BuildExecutable({.entry_rva = Here() - kGameBase,
                          .sections = {{".text", kCodeStart - kGameBase, code}},
                          .imports = {{"KERNEL32.dll", {"ExitProcess"}}}});
}

void Batch::ExpectSameBothWays() const {
  ASSERT_FALSE(cases_.empty());
  const RecompiledGame game(Link());
  const ElfLibrary library = game.Library();
  Machine machine(library, game.original);
  PlaceGame(game.original);

  int failures = 0;
  for (const Case& each : cases_) {
    // Only the first function is started; the others run if it reaches them.
    const std::string difference = FirstDifference(machine, each.functions.front(), each.starts);
    if (difference.empty()) continue;
    std::string details;
    if (++failures <= kFailuresShown) {
      details = '\n' + each.listing + '\n';
      for (const uint32_t function : each.functions) details += game.FunctionText(function);
      details += difference;
    }
    ADD_FAILURE() << each.title << details;
  }
}

#include "recompiler/emit/module_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "recompiler/emit/function_writer.h"

namespace rc {
namespace {

constexpr uint32_t kPatchLength = 5;  // Of the jump that the runtime writes at a function's start.
constexpr size_t kEntriesPerProgress = 1024;
constexpr size_t kStartsPerRow = 8;

// One generated function.
struct Entry {
  uint32_t address;
  uint32_t function;  // The start of the game's function that it enters.
  bool too_short;     // Whether that function has no room for the patch.

  bool IsStart() const { return address == function; }
};

// The starts, then the inner entries, each ascending.
std::vector<Entry> ListEntries(const GameImage& image, const AnalysisResult& analysis) {
  const auto entry = [&](uint32_t address, uint32_t function) {
    const auto next = analysis.functions.upper_bound(function);
    const uint32_t end = next == analysis.functions.end() ? image.code_end : next->first;
    return Entry{address, function, end - function < kPatchLength};
  };
  std::vector<Entry> entries;
  entries.reserve(analysis.functions.size() + analysis.inner_entries.size());
  for (const auto& [start, function] : analysis.functions) entries.push_back(entry(start, start));
  for (const auto& [address, start] : analysis.inner_entries) {
    entries.push_back(entry(address, start));
  }
  return entries;
}

void MapJumpTables(const GameImage& image, const AnalysisResult& analysis, CodeMap& code_map) {
  for (const auto& [key, table] : analysis.jump_tables) {
    if (image.InCode(table.LowestAddress(key))) {
      code_map.data_ranges.push_back({table.LowestAddress(key), std::max(table.ByteCount(), 4u)});
    }
    if (table.has_index_table && image.InCode(table.index_table)) {
      code_map.data_ranges.push_back({table.index_table, std::max(table.index_length, 1u)});
    }
  }
}

void MapBytes(const GameImage& image, const Insn& insn, bool too_short, CodeMap& code_map) {
  for (uint32_t byte = insn.address; byte < std::min(insn.Next(), image.code_end); ++byte) {
    Coverage& cell = code_map.coverage[byte - image.code_start];
    const bool first = byte == insn.address;
    if (too_short && cell < Coverage::ShortFunctionStart) {
      cell = first ? Coverage::ShortFunctionStart : Coverage::ShortFunctionRest;
    } else if (cell == Coverage::None) {
      cell = first ? Coverage::InstructionStart : Coverage::InstructionRest;
    }
  }
}

void MapReferences(const GameImage& image, const FlowInsn& instruction, CodeMap& code_map) {
  for (const Operand& operand : instruction.insn.Operands()) {
    const uint32_t address = operand.IsMemory() ? operand.displacement : operand.immediate;
    if (!image.InCode(address)) continue;
    if (operand.IsMemory() && operand.segment != kFs && operand.segment != kGs) {
      code_map.data_ranges.push_back({address, operand.size});
    } else if (operand.IsImmediate() && instruction.flow == FlowNone) {
      code_map.code_immediates.push_back(address);
    }
  }
}

struct EmitContext {
  const GameImage& image;
  const AnalysisResult& analysis;
  const RecompileSettings& settings;
  CodeMap& code_map;
  std::ostream& out;
  std::map<uint32_t, std::vector<uint32_t>> inner_by_parent;
  // For the count of what could not be recompiled.
  std::set<uint32_t> functions_with_stops;
  std::set<uint32_t> calls_to_nothing;
};

bool IsServed(const AnalysisResult& analysis, uint32_t address) {
  return analysis.functions.contains(address) || analysis.inner_entries.contains(address);
}

void EmitFunction(EmitContext& context, const Entry& entry) {
  FunctionEmitter emitter{context.image, context.analysis, context.settings,
                          context.analysis.functions.at(entry.function), entry.address};
  if (const auto inner = context.inner_by_parent.find(entry.address);
      inner != context.inner_by_parent.end()) {
    emitter.continuations = inner->second;
  }
  context.out << WriteFunction(emitter);
  if (emitter.has_stop) context.functions_with_stops.insert(entry.function);
  for (const FlowInsn& instruction : emitter.instructions.All()) {
    MapBytes(context.image, instruction.insn, entry.too_short, context.code_map);
    MapReferences(context.image, instruction, context.code_map);
    if (instruction.flow == FlowCall && !IsServed(context.analysis, instruction.target)) {
      context.calls_to_nothing.insert(instruction.target);
    }
  }
}

struct Table {
  std::string rows;
  size_t count = 0;

  void AddEntry(uint32_t address) {
    AppendFormat(rows, "    {0x%xu, RCF_%x},\n", {address, address});
    ++count;
  }
};

std::string RowsOfStarts(const AnalysisResult& analysis) {
  std::string rows;
  size_t count = 0;
  for (const auto& [start, function] : analysis.functions) {
    rows += Format(count++ % kStartsPerRow ? " 0x%xu," : "    0x%xu,", start);
    if (count % kStartsPerRow == 0 || count == analysis.functions.size()) rows += '\n';
  }
  return rows;
}

std::string ModuleTables(const GameImage& image, const AnalysisResult& analysis,
                         const std::vector<Entry>& entries) {
  Table patched;
  Table inner;
  std::string parents;
  for (const Entry& entry : entries) {
    if (entry.IsStart() && !entry.too_short) {
      patched.AddEntry(entry.address);
    } else {
      inner.AddEntry(entry.address);
      parents += entry.IsStart() ? "    0,\n" : Format("    0x%xu,\n", entry.function);
    }
  }
  // C has no empty arrays.
  if (inner.count == 0) {
    inner.rows = "    {0, 0},\n";
    parents = "    0,\n";
  }
  return Format(
      "static const RcEntry rc_fns[] = {\n%s};\n"
      "static const RcEntry rc_inner[] = {\n%s};\n"
      "static const uint32_t rc_inner_parent[] = {\n%s};\n"
      "static const uint32_t rc_all[] = {\n%s};\n"
      "static void rc_bind(const RcRuntime* r) { rt = r; }\n"
      "static const RcModule rc_mod = { RC_ABI_VERSION, 0x%xu, 0x%xu, "
      "%du, rc_fns, %du, rc_all, %du, rc_inner, rc_inner_parent, rc_bind };\n"
      "RC_EXPORT const RcModule* rc_module(void) { return &rc_mod; }\n",
      patched.rows, inner.rows, parents, RowsOfStarts(analysis), image.timestamp, image.image_size,
      patched.count, analysis.functions.size(), inner.count);
}

}  // namespace

bool WriteGameC(const GameImage& image, const AnalysisResult& analysis,
                const RecompileSettings& settings, std::ostream& out, CodeMap& code_map,
                const EmitProgress& progress) {
  code_map = {.code_start = image.code_start,
              .coverage = std::vector<Coverage>(image.code_end - image.code_start)};
  code_map.functions_recompiled = code_map.functions_total = analysis.functions.size();
  MapJumpTables(image, analysis, code_map);

  EmitContext context{image, analysis, settings, code_map, out};
  for (const auto& [address, start] : analysis.inner_entries) {
    context.inner_by_parent[start].push_back(address);
  }
  const std::vector<Entry> entries = ListEntries(image, analysis);

  out << "// The recompiled game, made by Halvorn from the player's own copy: not to be "
         "distributed.\n"
         "#include \"rc_gen.h\"\n";
  for (const Entry& entry : entries) {
    out << Format("static void RCF_%x(RcCpu* c);\n", entry.address);
  }
  for (size_t done = 1; done <= entries.size(); ++done) {
    EmitFunction(context, entries[done - 1]);
    if (progress && done % kEntriesPerProgress == 0) progress(done, entries.size());
  }
  out << ModuleTables(image, analysis, entries);
  code_map.not_recompiled = context.functions_with_stops.size() + context.calls_to_nothing.size();
  return out.good();
}

}  // namespace rc

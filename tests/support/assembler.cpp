/*
 * Wraps a test's source in a fixed NASM frame, lets nasm assemble it into one flat binary inside a
 * scratch folder, and cuts that binary into the sections of an executable. Nasm also writes a map
 * there, from which the labels are read; one of them marks the end of the code, so the map has to
 * be parsed before the cut.
 */
#include "support/assembler.h"

#include <sstream>
#include <stdexcept>

#include "support/program.h"
#include "support/scratch.h"

namespace {

constexpr uint32_t kImportSlots = 0x420000;

// Of NASM's map, the lines that hold two addresses and a name.
std::map<std::string, uint32_t> ReadLabels(const std::string& map) {
  std::map<std::string, uint32_t> labels;
  std::istringstream lines(map);
  for (std::string line; std::getline(lines, line);) {
    uint32_t address = 0;
    std::string name;
    // Both addresses go into the same variable, so the second one stays.
    if (std::istringstream(line) >> std::hex >> address >> address >> name) labels[name] = address;
  }
  return labels;
}

}  // namespace

AssembledProgram Assemble(const std::string& source, const std::vector<std::string>& imports) {
  const ScratchFolder scratch;
  std::ostringstream text;
  // The closing dd keeps .data from being empty, so that the flat file reaches as far as
  // kAssembledData.
  text << "[map symbols map]\nbits 32\norg " << kAssembledCode << "\n%define import(n) "
       << kImportSlots << " + 4 * n\nsection .data start=" << kAssembledData << "\nsection .text\n"
       << source << "\nsection .text\ncode_end:\nsection .data\ndd 0\n";
  WriteText(scratch / "source", text.str());
  const ProgramResult nasm = RunProgram({"nasm", "source", "-o", "flat"}, scratch.Path());
  if (nasm.exit_code != 0) throw std::runtime_error(nasm.output + source);

  AssembledProgram program{.labels = ReadLabels(ReadText(scratch / "map"))};
  const Bytes flat = ReadBytes(scratch / "flat");
  // The flat file starts at kAssembledCode, so address 0x410000 lies at offset 0xF000.
  const auto at = [&](uint32_t address) { return flat.begin() + (address - kAssembledCode); };
  Executable executable{.imports = {{"KERNEL32.dll", imports}}};
  const uint32_t base = executable.image_base;
  executable.imports_rva = kImportSlots - base;
  executable.sections = {{".text", kAssembledCode - base, {flat.begin(), at(program["code_end"])}},
                         {".data", kAssembledData - base, {at(kAssembledData), flat.end()}}};
  program.file = BuildExecutable(executable);
  return program;
}

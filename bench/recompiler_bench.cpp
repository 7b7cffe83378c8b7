// Two questions about the recompiler's speed. Does it hold up the install, next to the compiler
// that has to run after it anyway? And does its time grow faster than the code does, which would
// only show at the size of the real game?

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "game/generated_game.h"
#include "measure.h"
#include "recompiler/abi/header_texts.h"
#include "recompiler/analysis/analyze.h"
#include "recompiler/emit/module_writer.h"
#include "support/program.h"
#include "support/scratch.h"

namespace {

rc::GameImage Load(const Bytes& executable) {
  rc::GameImage image;
  std::string reason;
  if (!rc::LoadGameImage(executable, image, reason)) throw std::runtime_error(reason);
  return image;
}

rc::AnalysisResult Recompile(const rc::GameImage& image, const ScratchFolder& folder) {
  rc::AnalysisResult analysis;
  rc::AnalyzeGame(image, analysis);
  std::ofstream out(folder / "rc_game.c", std::ios::binary);
  rc::CodeMap code_map;
  if (!rc::WriteGameC(image, analysis, {}, out, code_map)) {
    throw std::runtime_error("could not write rc_game.c");
  }
  return analysis;
}

void Compile(const ScratchFolder& folder) {
  const ProgramResult result = RunProgram(
      {TCC, "-nostdinc", "-nostdlib", "-shared", "rc_game.c", LIBTCC1, "-o", "recompiled.so"},
      folder.Path());
  if (result.exit_code != 0) throw std::runtime_error(result.output);
}

void CompareWithCompiler() {
  const ScratchFolder folder;
  WriteText(folder / "rc_abi.h", rc::kAbiHeaderText);
  WriteText(folder / "rc_gen.h", rc::kGenHeaderText);
  const rc::GameImage image = Load(ReadBytes(SEVEN_ZIP));
  const double recompiling = Seconds([&] { Recompile(image, folder); });
  const double compiling = Seconds([&] { Compile(folder); });
  PrintRow("7za.exe: analysis and writing the C, against tcc compiling it", recompiling, compiling,
           "s", 2);
}

double NanosecondsPerByteAndRound(size_t function_count) {
  const ScratchFolder folder;
  const rc::GameImage image = Load(GenerateGame(function_count));
  rc::AnalysisResult analysis;
  const double seconds = Seconds([&] { analysis = Recompile(image, folder); });
  // Overlooking code would be quick.
  if (analysis.functions.size() < function_count) throw std::runtime_error("functions were missed");
  return seconds * 1e9 / (image.code_end - image.code_start) / analysis.rounds;
}

void CompareSizes() {
  PrintRow("Recompiling, per code byte and round: the game's size against an eighth of it",
           NanosecondsPerByteAndRound(kGameFunctionCount),
           NanosecondsPerByteAndRound(kGameFunctionCount / 8), "ns", 1.5);
}

}  // namespace

int main() try {
  CompareWithCompiler();
  CompareSizes();
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}

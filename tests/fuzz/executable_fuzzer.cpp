// Any bytes as a game executable, through both readers, the analysis, the emitter and the blanking.

#include <sstream>

#include "recompiler/analysis/analyze.h"
#include "recompiler/emit/module_writer.h"
#include "recompiler/image/game_data.h"
#include "recompiler/leave_out.h"

namespace {

constexpr uint32_t kMostCodeBytes = 0x4000;

// What makes the compiler fail most easily: a goto without its label, or a mark left unresolved.
void CheckGeneratedText(std::string_view c) {
  constexpr std::string_view kGoto = "goto ";
  while (!c.empty()) {
    const std::string_view function = c.substr(0, c.find("\n}\n"));
    c.remove_prefix(std::min(c.size(), function.size() + 1));
    std::set<std::string_view> targets;
    for (size_t at = 0; (at = function.find("goto L_", at)) != function.npos;) {
      at += kGoto.size();
      if (function[function.find_first_of(";*", at)] == ';') {
        targets.insert(function.substr(at, function.find(';', at) - at));
      }
    }
    for (size_t at = 0; (at = function.find("\n    L_", at)) != function.npos;) {
      at = function.find('L', at);
      targets.erase(function.substr(at, function.find(':', at) - at));
    }
    if (!targets.empty() || function.find("SAVE;") != function.npos ||
        function.find("LOAD;") != function.npos) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView file(data, size);
  std::string reason;
  rc::GameData game;
  if (rc::LoadGameExecutable(file, game, reason, false)) rc::GameDataOverlay(game, &game);

  rc::GameImage image;
  if (!rc::LoadGameImage(file, image, reason)) return 0;
  // A header alone can claim megabytes of zeros, which are valid code and only cost time.
  if (image.code_end - image.code_start > kMostCodeBytes) return 0;
  rc::AnalysisResult analysis;
  rc::AnalyzeGame(image, analysis);

  const rc::RecompileSettings settings{{image.entry + 16}, {image.entry}};
  std::ostringstream c;
  rc::CodeMap code_map;
  rc::WriteGameC(image, analysis, settings, c, code_map);
  CheckGeneratedText(c.view());

  rc::LeftOutStats stats;
  rc::LeaveOutOriginalCode(code_map, settings, image.image_base, image.image, stats);
  return 0;
}

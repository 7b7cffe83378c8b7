// An executable taken through the platform-free half of the recompiler, with all that came of it.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "recompiler/analysis/analyze.h"
#include "recompiler/emit/module_writer.h"

struct Recompiled {
  explicit Recompiled(ByteView file, const rc::RecompileSettings& settings = {}) {
    std::string reason;
    if (!rc::LoadGameImage(file, image, reason)) throw std::runtime_error(reason);
    rc::AnalyzeGame(image, analysis, [this](std::string_view pass) {
      if (pass != "analysis pass") restarts.emplace_back(pass);
    });
    std::ostringstream out;
    rc::WriteGameC(image, analysis, settings, out, code_map);
    c = std::move(out).str();
  }

  rc::GameImage image;
  rc::AnalysisResult analysis;
  std::vector<std::string> restarts;  // Why each new round began.
  rc::CodeMap code_map;
  std::string c;
};

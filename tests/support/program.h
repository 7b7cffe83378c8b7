// Runs another program from a test: a Windows one from a Windows test, a native one natively.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
  int exit_code = -1;
  // Standard output and standard error, merged, with LF line ends.
  std::string output;
};

// `command` is the program and its arguments; `folder`, when given, is where it runs.
ProgramResult RunProgram(const std::vector<std::string>& command, const std::string& folder = "");

// Runs the compiler that the setup has written into a work folder: without a console window, below
// normal priority so that the desktop stays usable, and with its messages read through a pipe.
#pragma once

#include <string>
#include <vector>

constexpr char kCompilerName[] = "tcc.exe";

// Keeps about the first 64 KB of the messages. The arguments are quoted but not escaped, so none
// may hold a quotation mark or end with a backslash.
bool RunCompilerProcess(const std::string& folder, const std::vector<std::string>& arguments,
                        std::string& output);

// The setup's command line. Whatever is not an option is passed over without a word: a windowed
// program has nowhere to print its usage, and the form shows what was understood.
#pragma once

#include <string>
#include <vector>

#include "setup/install/options.h"

// The arguments after the program's name, in the ANSI code page.
std::vector<std::string> SplitCommandLine(const wchar_t* command_line);

SetupOptions ParseOptions(const std::vector<std::string>& arguments);

// The converter without its window. Files go the way that their extensions call for; folders go to
// PNG, or to RSB when they come after -torsb.
#pragma once

#include <vector>

#include "converter/base/code_page.h"

namespace texwain {

// Without the program's name. They are split from the wide command line, since the C runtime's
// arguments have their names converted to the code page as Windows' ANSI functions would.
std::vector<AnsiText> ProgramArguments();

// Returns the exit code: 1 when any file failed.
int RunCommandLine(const std::vector<AnsiText>& arguments);

}  // namespace texwain

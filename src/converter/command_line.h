// The converter without its window. Files go the way that their extensions call for; folders go to
// PNG, or to RSB when they come after -torsb.
#pragma once

#include <string>
#include <vector>

namespace texwain {

// Returns the exit code: 1 when any file failed.
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace texwain

// Decides which of the installer's files the install wants. A name comes from outside and is about
// to be appended to the work folder, so this is also the guard that keeps every write inside it.
#pragma once

#include <string>

namespace gog {

// The path to write, with backslashes and in the installer's letter case. Empty when the file is
// not wanted, or when Windows would not take the path for a plain file below a folder.
std::string SelectGameFile(std::string path);

}  // namespace gog

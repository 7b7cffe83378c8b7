// Works out which files to write, and from what. Besides Inno Setup's plain files, GOG has a scheme
// of its own: a file is cut into parts, each compressed with zlib and entered under a meaningless
// name, and the installer's script joins them. What the script needs to know stands in the calls
// that the entries make to it, and so can be read without running anything:
//
//   before_install(digest, name, number of parts)       on a file's first part
//   after_install(digest, stored size, unpacked size)   on each part
//   before_install_dependency(name)                     on what is not the game
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/gog/setup_entries.h"

namespace gog {

struct GogFilePart {
  uint32_t data_entry = 0;
  bool zlib = false;
  uint64_t size = 0;  // After inflating.
};

struct GogOutputFile {
  std::string name;  // As SelectGameFile gives it.
  std::vector<GogFilePart> parts;
  uint64_t size = 0;
};

// The arguments of `call`, without their quotes; none when it is not a call of `name`.
std::vector<std::string> ParseScriptCall(std::string_view call, std::string_view name);

// The wanted files, in the order of their entries.
bool BuildOutputList(const SetupEntries& entries, std::vector<GogOutputFile>& files,
                     std::string& error);

}  // namespace gog

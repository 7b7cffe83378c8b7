// The outer layers of an Inno Setup installer. It is a small Windows program, the loader, with a
// table that points at two places behind it: the chunks that hold the files' bytes, and the setup
// data that describes them. The setup data is a version line and two checksummed blocks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/bytes.h"
#include "setup/gog/installer_file.h"

namespace gog {

struct SetupLoaderTable {
  uint64_t header_offset = 0;  // Where the version line is.
  uint64_t data_offset = 0;    // From where the chunks' start offsets count.
};

struct SetupBlocks {
  Bytes header;
  Bytes data_entries;
};

// The first table with a sound checksum decides, also when it points past the end of the file: the
// setup data comes last, so an installer that was not downloaded whole has lost it.
std::optional<SetupLoaderTable> FindLoaderTable(InstallerFile& installer);
// Whether the file ends inside a loader table: the table's ID is there, and not the rest of it.
bool EndsInsideLoaderTable(InstallerFile& installer);

// Checks the version line, then verifies and unpacks the two blocks after it.
bool ReadSetupBlocks(InstallerFile& installer, uint64_t header_offset, SetupBlocks& blocks,
                     std::string& error);

}  // namespace gog

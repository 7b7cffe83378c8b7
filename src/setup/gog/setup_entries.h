// The two lists in the setup blocks that unpacking needs. A file entry says what a file is called;
// the data entry it points to says where the bytes are. Between the header and the file entries lie
// many lists of no interest (languages, messages, tasks), so the file entries are not walked to but
// searched for: they are the only place where that many of them can be read in a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/bytes.h"
#include "setup/gog/container.h"

namespace gog {

// The texts are ASCII; every other character has become the control byte 0x01.
struct InnoFileEntry {
  std::string dest_name;
  std::string after_install;
  std::string before_install;
  int32_t location = -1;  // An index into the data entries, or -1.
  uint8_t file_type = 0;

  bool HasData() const { return location != -1; }
};

inline constexpr uint16_t kCallFiltered = 0x10;
inline constexpr uint16_t kChunkEncrypted = 0x40;
inline constexpr uint16_t kChunkCompressed = 0x80;

using Sha1Digest = std::array<uint8_t, 20>;

struct InnoDataEntry {
  uint32_t start_offset = 0;     // Of the chunk, from the loader table's data offset.
  uint64_t offset_in_chunk = 0;  // In the chunk's decoded bytes.
  uint64_t size = 0;
  uint64_t chunk_size = 0;  // As stored.
  Sha1Digest digest{};      // Of the file as it was before the call filter.
  uint16_t flags = 0;
};

struct SetupEntries {
  std::vector<InnoFileEntry> files;
  std::vector<InnoDataEntry> data;
};

// Moves `cursor` past the entry, but only when there is a valid one.
bool ParseFileEntry(ByteView header, size_t& cursor, uint32_t data_count, InnoFileEntry& entry);

bool ParseSetupEntries(const SetupBlocks& blocks, SetupEntries& entries, std::string& error);

}  // namespace gog

// The files' bytes lie in chunks: stored, or compressed as one LZMA or LZMA2 stream. A solid chunk
// holds file after file and may be larger than this process's memory, so what is kept between files
// is not the decoded chunk but the decoder, paused where the last file ended. Files that come in
// order cost one pass over the chunk; only one that lies behind starts the decoder again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/bytes.h"
#include "setup/gog/decoders.h"
#include "setup/gog/installer_file.h"
#include "setup/gog/setup_entries.h"

namespace gog {

class ChunkReader {
 public:
  ChunkReader(InstallerFile& installer, uint64_t data_offset);

  // Checks the entry's chunk, and goes to the entry's first byte.
  bool Seek(const InnoDataEntry& entry, std::string& error);
  // Fills `bytes` with the next of that entry's bytes.
  bool Read(std::span<uint8_t> bytes, std::string& error);

 private:
  struct OpenChunk {
    uint32_t start_offset = 0;
    uint64_t unread = 0;  // The stretch of the installer that has not been fetched yet.
    uint64_t end = 0;
    ByteView input;        // Fetched, but not decoded yet.
    uint64_t decoded = 0;  // How many bytes have come out.
  };

  bool SeekStored(const InnoDataEntry& entry, uint64_t content, std::string& error);
  bool SeekCompressed(const InnoDataEntry& entry, uint64_t content, std::string& error);
  bool Open(const InnoDataEntry& entry, uint64_t content, std::string& error);
  bool Fetch(std::string& error);
  bool Decode(std::span<uint8_t> bytes, std::string& error);

  InstallerFile& installer_;
  uint64_t data_offset_;
  // Set while the entry is a stored one, which leaves the open chunk undisturbed.
  std::optional<uint64_t> stored_position_;

  bool is_open_ = false;
  OpenChunk chunk_;
  LzmaDecoder decoder_;
  Bytes input_buffer_;
};

}  // namespace gog

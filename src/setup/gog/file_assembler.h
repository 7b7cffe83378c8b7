// Puts one output file together in memory. Its parts come out of their chunks a block at a time,
// and each block has the call filter undone and is inflated on its way, so the file itself is the
// only large thing that is held. A zlib part is checked by its Adler-32, any other by its SHA-1.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "host/bytes.h"
#include "setup/gog/chunk_reader.h"
#include "setup/gog/installer_file.h"
#include "setup/gog/output_list.h"
#include "setup/gog/setup_entries.h"

namespace gog {

class GrowingFile;

class FileAssembler {
 public:
  FileAssembler(InstallerFile& installer, uint64_t data_offset,
                std::span<const InnoDataEntry> data_entries);

  // Replaces `bytes` with the whole file.
  bool Assemble(const GogOutputFile& listed, Bytes& bytes, std::string& error);

 private:
  using BlockSink = std::function<void(ByteView block)>;

  bool CopyPart(const GogFilePart& part, GrowingFile& file, std::string& error);
  bool InflatePart(const GogFilePart& part, GrowingFile& file, std::string& error);
  bool ReadEntry(const InnoDataEntry& entry, const BlockSink& sink, std::string& error);

  ChunkReader chunks_;
  std::span<const InnoDataEntry> data_entries_;
  Bytes block_;
  Bytes inflated_block_;
};

}  // namespace gog

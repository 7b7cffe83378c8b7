#include "setup/gog/file_assembler.h"

#include <algorithm>
#include <limits>

#include "setup/gog/buffers.h"
#include "setup/gog/call_filter.h"
#include "setup/gog/decoders.h"
#include "setup/gog/failure.h"

namespace gog {
namespace {

constexpr size_t kBlockSize = kCallFilterBlockSize;
constexpr uint64_t kLargestFile = std::numeric_limits<uint32_t>::max();

std::string NotUnpacked(const std::string& name) {
  return "could not unpack " + name + " from the installer";
}

}  // namespace

FileAssembler::FileAssembler(InstallerFile& installer, uint64_t data_offset,
                             std::span<const InnoDataEntry> data_entries)
    : chunks_(installer, data_offset),
      data_entries_(data_entries),
      block_(kBlockSize),
      inflated_block_(kBlockSize) {}

bool FileAssembler::Assemble(const GogOutputFile& file, Bytes& bytes, std::string& error) {
  bytes.clear();
  // The parts of a file that does not fit are still read: one of them may have a better reason.
  bool fits = file.size <= kLargestFile;
  const auto append = [&](ByteView block) { fits = fits && TryAppend(bytes, block, file.size); };
  for (const GogFilePart& part : file.parts) {
    const bool read =
        part.zlib ? InflatePart(part, file.name, append, error) : CopyPart(part, append, error);
    if (!read) return false;
  }
  return (fits && bytes.size() == file.size) || Fail(error, NotUnpacked(file.name) + " (size)");
}

bool FileAssembler::CopyPart(const GogFilePart& part, const BlockSink& sink, std::string& error) {
  const InnoDataEntry& entry = data_entries_[part.data_entry];
  if (!chunks_.Seek(entry, error)) return false;
  for (uint64_t position = 0; position < entry.size; position += kBlockSize) {
    const std::span<uint8_t> block(block_.data(),
                                   std::min<uint64_t>(kBlockSize, entry.size - position));
    if (!chunks_.Read(block, error)) return false;
    if (entry.flags & kCallFiltered) UndoCallFilter(block, position);
    sink(block);
  }
  return true;
}

bool FileAssembler::InflatePart(const GogFilePart& part, const std::string& name,
                                const BlockSink& sink, std::string& error) {
  uint64_t missing = part.size;
  const auto take = [&](ByteView inflated) {
    if (inflated.size() > missing) return false;
    missing -= inflated.size();
    sink(inflated);
    return true;
  };
  ZlibDecoder decoder;
  Decoding state = part.size <= kLargestFile ? Decoding::Starved : Decoding::Failed;
  const auto feed = [&](ByteView block) {
    if (state == Decoding::Starved) state = Drain(decoder, block, inflated_block_, take);
  };
  if (!CopyPart(part, feed, error)) return false;

  const bool has_no_stream = data_entries_[part.data_entry].size == 0;
  return (missing == 0 && (state == Decoding::Ended || has_no_stream)) ||
         Fail(error, NotUnpacked(name));
}

}  // namespace gog

#include "setup/gog/file_assembler.h"

#include <nettle/sha1.h>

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

}  // namespace

// A file gets its stated size as room at once. One that cannot get it, or that would outgrow it,
// drops the rest and says so only in the end. Its parts are still read: one of them may have a
// better reason to fail.
class GrowingFile {
 public:
  GrowingFile(const GogOutputFile& listed, Bytes& bytes)
      : listed_(listed), bytes_(bytes), fits_(listed.size <= kLargestFile) {
    bytes_.clear();
    has_room_ = !fits_ || TryReserve(bytes_, listed.size);
  }

  void Append(ByteView block) {
    fits_ = fits_ && has_room_ && TryAppend(bytes_, block, listed_.size);
  }
  // Empty when the file is whole.
  std::string Shortfall() const {
    if (fits_ && bytes_.size() == listed_.size) return "";
    return NotUnpacked() + (has_room_ ? " (size)" : " (not enough memory)");
  }
  std::string NotUnpacked() const {
    return "could not unpack " + listed_.name + " from the installer";
  }

 private:
  const GogOutputFile& listed_;
  Bytes& bytes_;
  bool fits_;
  bool has_room_ = false;
};

namespace {

// Inflates one zlib part, which is to give `size` bytes, onto the end of a file.
class PartInflater {
 public:
  PartInflater(uint64_t size, std::span<uint8_t> scratch, GrowingFile& file)
      : scratch_(scratch), file_(file), missing_(size), failed_(size > kLargestFile) {}

  // Passes over what comes after the stream's end or after a fault.
  void Feed(ByteView block) {
    if (ended_ || failed_) return;
    const Decoding state =
        Drain(decoder_, block, scratch_, std::bind_front(&PartInflater::Take, this));
    ended_ = state == Decoding::Ended;
    failed_ = state == Decoding::Failed;
  }

  bool IsComplete() const { return ended_ && missing_ == 0; }

 private:
  bool Take(ByteView inflated) {
    if (inflated.size() > missing_) return false;
    missing_ -= inflated.size();
    file_.Append(inflated);
    return true;
  }

  ZlibDecoder decoder_;
  std::span<uint8_t> scratch_;
  GrowingFile& file_;
  uint64_t missing_;
  bool failed_;
  bool ended_ = false;
};

}  // namespace

FileAssembler::FileAssembler(InstallerFile& installer, uint64_t data_offset,
                             std::span<const InnoDataEntry> data_entries)
    : chunks_(installer, data_offset),
      data_entries_(data_entries),
      block_(kBlockSize),
      inflated_block_(kBlockSize) {}

bool FileAssembler::Assemble(const GogOutputFile& listed, Bytes& bytes, std::string& error) {
  GrowingFile file(listed, bytes);
  for (const GogFilePart& part : listed.parts) {
    const bool read = part.zlib ? InflatePart(part, file, error) : CopyPart(part, file, error);
    if (!read) return false;
  }
  const std::string shortfall = file.Shortfall();
  return shortfall.empty() || Fail(error, shortfall);
}

bool FileAssembler::CopyPart(const GogFilePart& part, GrowingFile& file, std::string& error) {
  const InnoDataEntry& entry = data_entries_[part.data_entry];
  sha1_ctx hash;
  sha1_init(&hash);
  const auto take = [&](ByteView block) {
    sha1_update(&hash, block.size(), block.data());
    file.Append(block);
  };
  if (!ReadEntry(entry, take, error)) return false;

  Sha1Digest digest;
  sha1_digest(&hash, digest.size(), digest.data());
  return digest == entry.digest || Fail(error, file.NotUnpacked());
}

bool FileAssembler::InflatePart(const GogFilePart& part, GrowingFile& file, std::string& error) {
  const InnoDataEntry& entry = data_entries_[part.data_entry];
  PartInflater inflater(part.size, inflated_block_, file);
  if (!ReadEntry(entry, std::bind_front(&PartInflater::Feed, &inflater), error)) return false;

  const bool needs_no_stream = entry.size == 0 && part.size == 0;
  return inflater.IsComplete() || needs_no_stream || Fail(error, file.NotUnpacked());
}

bool FileAssembler::ReadEntry(const InnoDataEntry& entry, const BlockSink& sink,
                              std::string& error) {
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

}  // namespace gog

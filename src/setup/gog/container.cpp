/*
 * Finds the setup data of an Inno Setup installer and brings its two blocks into memory.
 * FindLoaderTable yields the header offset that ReadSetupBlocks expects. From there the version
 * line is checked, and then each block takes the same path: its head is verified, its sub-chunks
 * are joined without their checksums, and the result is unpacked if the head says that it is
 * compressed. One position runs through both blocks, since only the first one's head tells where
 * the second begins.
 */
#include "setup/gog/container.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

#include "setup/gog/buffers.h"
#include "setup/gog/decoders.h"
#include "setup/gog/failure.h"

namespace gog {
namespace {

constexpr size_t kCrcSize = 4;

constexpr uint64_t kLoaderSearchSize = 8 << 20;
// The table's last four bytes, from 40 to 43, are a CRC over the 40 before them. The two offsets
// lie inside the checked part.
constexpr size_t kLoaderTableSize = 44;
constexpr size_t kHeaderOffsetField = 32;
constexpr size_t kDataOffsetField = 36;
constexpr size_t kTableCrcField = 40;
constexpr uint8_t kLoaderTableIds[][12] = {
    {'r', 'D', 'l', 'P', 't', 'S', 0xCD, 0xE6, 0xD7, 0x7B, 0x0B, 0x2A},
    {'n', 'S', '5', 'W', '7', 'd', 'T', 0x83, 0xAA, 0x1B, 0x0F, 0x6A},
};

constexpr size_t kVersionLineSize = 64;

// Four bytes of CRC, four of stored size and one that tells whether the content is compressed.
constexpr size_t kBlockHeadSize = 9;
constexpr size_t kStoredSizeField = 4;
constexpr size_t kCompressedField = 8;
constexpr size_t kSubChunkContentSize = 4096;
// Room for some 200,000 files, where the game has a few thousand. A block states no unpacked size,
// and a few kilobytes of LZMA could otherwise fill the address space.
constexpr uint64_t kLargestBlock = 64 << 20;
constexpr size_t kScratchSize = 1 << 20;

constexpr std::string_view kBadChecksum = "the installer's header is damaged (checksum)";
constexpr std::string_view kNotUnpacked = "the installer's header could not be unpacked";

uint32_t Crc32(ByteView bytes) { return crc32(0, bytes.data(), bytes.size()); }

// A block's head and each of its sub-chunks begin with the CRC of the rest.
bool LeadingCrcHolds(ByteView bytes) {
  return NumberAt<uint32_t>(bytes, 0) == Crc32(bytes.subspan(kCrcSize));
}

bool IsLoaderTable(ByteView table) {
  const auto begins_table = [&](ByteView id) {
    // This runs at every offset of up to 8 MiB, so a look at the first byte settles most of them
    // cheaply. The CRC is computed only once an ID has matched.
    return table[0] == id[0] && std::ranges::equal(table.first(id.size()), id);
  };
  return std::ranges::any_of(kLoaderTableIds, begins_table) &&
         Crc32(table.first(kTableCrcField)) == NumberAt<uint32_t>(table, kTableCrcField);
}

struct SetupVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
  char build[8] = "";
};

// The number of fields that the line holds.
int ScanSetupVersion(const std::string& line, SetupVersion& version) {
  // The width of 7 leaves room in build for the terminating zero.
  return std::sscanf(line.c_str(), "Inno Setup Setup Data (%d.%d.%d) %7s", &version.major,
                     &version.minor, &version.patch, version.build);
}

// The layout that we read is that of the Unicode builds from 5.5.7 to 5.6.0.
bool IsReadableVersion(const std::string& line) {
  SetupVersion version;
  // All four fields must be there. "(5.5.9) (u)" passes; "(5.5.9)" without a build gives three
  // fields and is turned down, as is "(5.6.1) (u)" for its patch number.
  if (ScanSetupVersion(line, version) != 4) return false;
  const auto& [major, minor, patch, build] = version;
  return std::string_view(build) == "(u)" && major == 5 &&
         ((minor == 5 && patch >= 7) || (minor == 6 && patch == 0));
}

bool CheckVersion(InstallerFile& installer, uint64_t position, std::string& error) {
  std::array<uint8_t, kVersionLineSize> bytes;
  if (!installer.Read(position, bytes)) return Fail(error, kCutShort);
  // The line ends at its first zero byte, or fills all 64 bytes if there is none.
  const std::string line(bytes.begin(), std::ranges::find(bytes, 0));
  if (IsReadableVersion(line)) return true;
  // A wrong offset can lead to arbitrary bytes, which would make an unreadable message.
  const bool shows_something =
      std::ranges::any_of(line, [](unsigned char c) { return c > ' ' && c < 0x7F; });
  return Fail(error, "this installer is a version Halvorn cannot read (" +
                         (shows_something ? line : "its version line holds nothing printable") +
                         ")");
}

bool JoinSubChunks(InstallerFile& installer, uint64_t position, uint64_t end, Bytes& joined,
                   std::string& error) {
  std::array<uint8_t, kCrcSize + kSubChunkContentSize> buffer;
  for (; position < end; position += buffer.size()) {
    // A stored size of 5000 gives one sub-chunk of 4100 bytes and a last one of 900, which add
    // 4096 and 896 bytes of content.
    const std::span<uint8_t> sub_chunk(buffer.data(),
                                       std::min<uint64_t>(buffer.size(), end - position));
    // LeadingCrcHolds reads four bytes unchecked, so a shorter remainder must be turned away
    // first.
    if (sub_chunk.size() < kCrcSize) return Fail(error, "the installer's header is damaged");
    if (!installer.Read(position, sub_chunk)) return Fail(error, kCutShort);
    if (!LeadingCrcHolds(sub_chunk)) return Fail(error, kBadChecksum);
    // The limit holds for the joined bytes here, and again for what they unpack to.
    if (!TryAppend(joined, sub_chunk.subspan(kCrcSize), kLargestBlock)) {
      return Fail(error, kNotUnpacked);
    }
  }
  return true;
}

// The stream needs no end marker: it may simply run out.
bool UnpackLzmaStream(ByteView input, Bytes& output, std::string& error) {
  LzmaDecoder decoder;
  Bytes scratch(kScratchSize);
  const auto keep = [&](ByteView decoded) { return TryAppend(output, decoded, kLargestBlock); };
  const StreamStart start = decoder.Start(kLzma, input);
  if (start == StreamStart::OutOfMemory) {
    return Fail(error, std::string(kNotUnpacked) + decoder.MemoryShortage());
  }
  // Both Ended and Starved count as success. A refusal by keep, at the limit or for lack of
  // memory, comes back from Drain as Failed.
  return (start == StreamStart::Started &&
          Drain(decoder, input, scratch, keep) != Decoding::Failed) ||
         Fail(error, kNotUnpacked);
}

// Moves `position` past the block.
bool ReadSetupBlock(InstallerFile& installer, uint64_t& position, Bytes& content,
                    std::string& error) {
  std::array<uint8_t, kBlockHeadSize> head;
  if (!installer.Read(position, head)) return Fail(error, kCutShort);
  if (!LeadingCrcHolds(head)) return Fail(error, kBadChecksum);

  const uint64_t start = position + head.size();
  const auto stored_size = NumberAt<uint32_t>(head, kStoredSizeField);
  if (!installer.Contains(start, stored_size)) return Fail(error, kCutShort);
  // The stored size counts the sub-chunks' checksums too, so this is where the next block's head
  // begins.
  position = start + stored_size;

  content.clear();
  if (!JoinSubChunks(installer, start, position, content, error)) return false;
  if (!head[kCompressedField]) return true;
  // Moves the packed bytes out and leaves content empty, ready to receive the unpacked ones.
  const Bytes packed = std::exchange(content, {});
  return UnpackLzmaStream(packed, content, error);
}

}  // namespace

std::optional<SetupLoaderTable> FindLoaderTable(InstallerFile& installer) {
  Bytes front(std::min(installer.Size(), kLoaderSearchSize));
  if (!installer.Read(0, front)) return std::nullopt;

  for (size_t at = 0; at + kLoaderTableSize <= front.size(); ++at) {
    const ByteView bytes(&front[at], kLoaderTableSize);
    if (!IsLoaderTable(bytes)) continue;
    return SetupLoaderTable{NumberAt<uint32_t>(bytes, kHeaderOffsetField),
                            NumberAt<uint32_t>(bytes, kDataOffsetField)};
  }
  return std::nullopt;
}

bool EndsInsideLoaderTable(InstallerFile& installer) {
  constexpr size_t kIdSize = std::size(kLoaderTableIds[0]);
  const uint64_t size = installer.Size();
  // In a file of 8 MiB plus 44 bytes or more, the last 43 bytes begin beyond the stretch that
  // FindLoaderTable searches, so an ID there would not count.
  if (size < kIdSize || size >= kLoaderSearchSize + kLoaderTableSize) return false;
  // A table that began any earlier would have all of its 44 bytes in the file.
  Bytes end(std::min<uint64_t>(size, kLoaderTableSize - 1));
  if (!installer.Read(size - end.size(), end)) return false;
  for (size_t at = 0; at + kIdSize <= end.size(); ++at) {
    for (const auto& id : kLoaderTableIds) {
      if (std::ranges::equal(ByteView(&end[at], kIdSize), id)) return true;
    }
  }
  return false;
}

bool ReadSetupBlocks(InstallerFile& installer, uint64_t header_offset, SetupBlocks& blocks,
                     std::string& error) {
  uint64_t position = header_offset + kVersionLineSize;
  // The order matters: each ReadSetupBlock moves position on for the next, and the first failure
  // stops the rest and keeps its reason in error.
  return CheckVersion(installer, header_offset, error) &&
         ReadSetupBlock(installer, position, blocks.header, error) &&
         ReadSetupBlock(installer, position, blocks.data_entries, error);
}

}  // namespace gog

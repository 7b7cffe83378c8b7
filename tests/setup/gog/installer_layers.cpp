/*
 * Splits an installer into its version line, two setup blocks and file chunks, and builds an
 * installer from such layers again. TakeApart leans on the reader's own code to find and unpack
 * the blocks, while PutTogether writes the loader table, block heads and checksums itself. In
 * between, a test changes the unpacked bytes in place, by offsets that hold only while the lengths
 * before them stay the same. Checksums are computed last, from the changed bytes.
 */
#include "setup/gog/installer_layers.h"

#include <lzma.h>
#include <zlib.h>

#include <sstream>
#include <stdexcept>

#include "setup/gog/container.h"

namespace {

// 32 bytes of ID and padding, two offsets of 4 bytes and a checksum of 4.
constexpr size_t kLoaderTableSize = 44;
constexpr size_t kVersionLineSize = 64;
constexpr size_t kSubChunkSize = 4096;
constexpr int kHeaderStrings = 32;
// The last field, kFlags, lies at 72 and is 2 bytes wide. Entry n starts at n * 74.
constexpr size_t kDataEntrySize = 74;

const uint8_t* Unsigned(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// With the ID that the compiler does not use, so that both are tried.
std::string LoaderTable(size_t header_offset, size_t data_offset) {
  std::string table = "nS5W7dT\x83\xAA\x1B\x0F\x6A";
  table.resize(32);
  table += LittleEndian(header_offset) + LittleEndian(data_offset);
  return table + Crc(table);
}

// Each stretch of up to 4096 bytes gets its own checksum, and the size in the head counts those
// too. 5000 bytes become stretches of 4096 and 904, with a size of 5008. The head's checksum
// covers its 5 bytes of size and flag.
std::string Stored(const SetupBlock& block) {
  std::string sub_chunks;
  for (size_t at = 0; at < block.content.size(); at += kSubChunkSize) {
    const std::string content = block.content.substr(at, kSubChunkSize);
    sub_chunks += Crc(content) + content;
  }
  const std::string head = LittleEndian(sub_chunks.size()) + static_cast<char>(block.compressed);
  return Crc(head) + head + sub_chunks;
}

// Right for ASCII alone, where the high byte of each unit is zero.
std::string Utf16(std::string_view text) {
  std::string wide;
  for (const char c : text) wide += {c, '\0'};
  return wide;
}

void Set(SetupBlock& block, size_t record, Field field, uint64_t value) {
  block.content.replace(record + field.offset, field.width, LittleEndian(value, field.width));
}

}  // namespace

InstallerLayers TakeApart(const std::string& installer) {
  std::istringstream stream(installer);
  gog::InstallerFile file(stream);
  const auto table = gog::FindLoaderTable(file);
  gog::SetupBlocks blocks;
  std::string error = "no loader table";
  if (!table || !ReadSetupBlocks(file, table->header_offset, blocks, error)) {
    throw std::runtime_error(error);
  }
  // `compressed` stays false in both blocks, so PutTogether stores their unpacked contents as they
  // are.
  return {installer.substr(table->header_offset, kVersionLineSize),
          {{blocks.header.begin(), blocks.header.end()}},
          {{blocks.data_entries.begin(), blocks.data_entries.end()}},
          installer.substr(table->data_offset, table->header_offset - table->data_offset)};
}

std::string PutTogether(const InstallerLayers& layers) {
  std::string setup_data = layers.version;
  setup_data.resize(kVersionLineSize);
  setup_data += Stored(layers.header) + Stored(layers.data_entries);
  // The table is 44 bytes, so the version line starts at 44 and the chunks follow the setup data.
  return LoaderTable(kLoaderTableSize, kLoaderTableSize + setup_data.size()) + setup_data +
         layers.chunks;
}

gog::SetupEntries EntriesOf(const InstallerLayers& layers) {
  const std::string& header = layers.header.content;
  const std::string& data = layers.data_entries.content;
  gog::SetupEntries entries;
  std::string error;
  if (!ParseSetupEntries({{header.begin(), header.end()}, {data.begin(), data.end()}}, entries,
                         error)) {
    throw std::runtime_error(error);
  }
  return entries;
}

size_t CountsOffset(const InstallerLayers& layers) {
  const ByteView header(Unsigned(layers.header.content), layers.header.content.size());
  size_t at = 0;
  // Each string is a 4-byte length and that many bytes. Lengths of 10 and 0 move `at` from 0 to 14
  // and then to 18.
  for (int i = 0; i < kHeaderStrings; ++i) {
    at += sizeof(uint32_t) + NumberAt<uint32_t>(header, at);
  }
  return at;
}

void SetCount(InstallerLayers& layers, Field count, uint64_t value) {
  Set(layers.header, CountsOffset(layers), count, value);
}

void SetDataField(InstallerLayers& layers, size_t entry, Field field, uint64_t value) {
  Set(layers.data_entries, entry * kDataEntrySize, field, value);
}

void ReplaceInHeader(InstallerLayers& layers, std::string_view from, std::string_view to) {
  std::string& header = layers.header.content;
  // Changes the first match only. `from` must be there: otherwise find gives npos and replace
  // throws std::out_of_range.
  header.replace(header.find(Utf16(from)), 2 * from.size(), Utf16(to));
}

std::string LittleEndian(uint64_t value, size_t width) {
  std::string bytes;
  // Beyond 8 bytes the value has run out and zeros follow, as in the 20 bytes of kDigest.
  for (; bytes.size() < width; value >>= 8) bytes += static_cast<char>(value);
  return bytes;
}

std::string Crc(std::string_view bytes) {
  return LittleEndian(crc32(0, Unsigned(bytes), bytes.size()));
}

SetupBlock Compressed(std::string_view content) {
  constexpr size_t kPropertiesSize = 5;
  lzma_options_lzma options{};
  lzma_lzma_preset(&options, 0);
  // LZMA1EXT writes no end marker unless its options allow one, and they are zero here. The plain
  // LZMA1 filter would add it.
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN}};
  Bytes stream(kPropertiesSize + lzma_stream_buffer_bound(content.size()));
  // The encoder writes from `size` on and moves it forward, so the 5 bytes of properties stay in
  // front and `size` ends as the whole length.
  size_t size = kPropertiesSize;
  if (lzma_properties_encode(filters, stream.data()) != LZMA_OK ||
      lzma_raw_buffer_encode(filters, nullptr, Unsigned(content), content.size(), stream.data(),
                             &size, stream.size()) != LZMA_OK) {
    throw std::runtime_error("liblzma failed");
  }
  return {{stream.begin(), stream.begin() + size}, true};
}

// An installer taken apart, for what the compiler refuses to produce. A test changes a field and
// puts the layers together again, with checksums that hold, so the change reaches the code behind
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/gog/setup_entries.h"

struct SetupBlock {
  std::string content;
  bool compressed = false;
};

struct InstallerLayers {
  std::string version;
  SetupBlock header;
  SetupBlock data_entries;
  std::string chunks;
};

// The blocks come unpacked.
InstallerLayers TakeApart(const std::string& installer);
// The loader table comes first, and the chunks last.
std::string PutTogether(const InstallerLayers& layers);

gog::SetupEntries EntriesOf(const InstallerLayers& layers);

struct Field {
  size_t offset;
  size_t width;
};

// In the header's list of counts.
inline constexpr Field kFileCount = {28, 4};
inline constexpr Field kDataCount = {32, 4};
size_t CountsOffset(const InstallerLayers& layers);
void SetCount(InstallerLayers& layers, Field count, uint64_t value);

// In a data entry.
inline constexpr Field kStartOffset = {8, 4};
inline constexpr Field kOffsetInChunk = {12, 8};
inline constexpr Field kSize = {20, 8};
inline constexpr Field kChunkSize = {28, 8};
inline constexpr Field kDigest = {36, 20};
inline constexpr Field kFlags = {72, 2};
void SetDataField(InstallerLayers& layers, size_t entry, Field field, uint64_t value);

// Replaces a stretch of one of the header's UTF-16 texts with another of the same length.
void ReplaceInHeader(InstallerLayers& layers, std::string_view from, std::string_view to);

std::string LittleEndian(uint64_t value, size_t width = 4);
std::string Crc(std::string_view bytes);
// An LZMA stream without an end marker.
SetupBlock Compressed(std::string_view content);

#include "runtime/elf_library.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

struct FileHeader {
  char identity[16];
  uint16_t type, machine;
  uint32_t version, entry, segment_table, section_table, flags;
  uint16_t header_size, segment_size, segment_count;
};

struct Segment {
  uint32_t type, offset, address, physical_address, file_size, memory_size, flags, alignment;
};

struct DynamicEntry {
  uint32_t tag, value;
};

struct Symbol {
  uint32_t name, value, size;
  uint8_t info, visibility;
  uint16_t section;
};

struct Relocation {
  uint32_t address;
  uint32_t type : 8;
  uint32_t symbol : 24;
};

constexpr std::string_view kLittleEndianElf32 = "\177ELF\1\1";
constexpr uint16_t kSharedObject = 3;
constexpr uint16_t kMachine386 = 3;
constexpr uint16_t kUndefinedSection = 0;

enum SegmentType : uint32_t { kLoadSegment = 1, kDynamicSegment = 2 };

enum DynamicTag : uint32_t {
  kEndOfTags = 0,
  kNeededLibrary = 1,
  kJumpRelocationsSize = 2,
  kHashTable = 4,
  kStringTable = 5,
  kSymbolTable = 6,
  kRelocations = 17,
  kRelocationsSize = 18,
  kJumpRelocations = 23,
};

enum RelocationType : uint32_t {
  kAbsolute = 1,
  kPcRelative = 2,
  kGlobalData = 6,
  kJumpSlot = 7,
  kBaseRelative = 8,
};

using DynamicTags = std::map<uint32_t, uint32_t>;

template <typename Byte>
std::span<Byte> Slice(std::span<Byte> bytes, uint64_t offset, uint64_t size) {
  if (offset + size > bytes.size()) throw std::runtime_error("the library is damaged");
  return bytes.subspan(offset, size);
}

// Element `index` of the table of T that begins at `offset`.
template <typename T>
T Read(ByteView bytes, uint64_t offset, uint64_t index = 0) {
  T value;
  std::memcpy(&value, Slice(bytes, offset + index * sizeof(T), sizeof(T)).data(), sizeof(T));
  return value;
}

std::string ReadName(ByteView image, uint64_t offset) {
  std::string name;
  while (const char letter = Read<char>(image, offset, name.size())) name += letter;
  return name;
}

std::vector<Segment> ReadSegments(ByteView file) {
  const auto header = Read<FileHeader>(file, 0);
  if (!std::string_view(header.identity, sizeof header.identity).starts_with(kLittleEndianElf32) ||
      header.type != kSharedObject || header.machine != kMachine386) {
    throw std::runtime_error("the library is not an i386 ELF shared object");
  }
  std::vector<Segment> segments(header.segment_count);
  for (size_t i = 0; i < segments.size(); ++i) {
    segments[i] = Read<Segment>(file, header.segment_table, i);
  }
  return segments;
}

size_t ImageSize(const std::vector<Segment>& segments) {
  size_t size = 0;
  for (const Segment& segment : segments) {
    size = std::max<size_t>(size, segment.address + segment.memory_size);
  }
  return size;
}

void PlaceSegments(ByteView file, const std::vector<Segment>& segments, std::span<uint8_t> image) {
  for (const Segment& segment : segments) {
    if (segment.type != kLoadSegment) continue;
    std::ranges::copy(Slice(file, segment.offset, segment.file_size),
                      Slice(image, segment.address, segment.file_size).begin());
  }
}

DynamicTags ReadDynamicTags(ByteView image, const std::vector<Segment>& segments) {
  const auto dynamic = std::ranges::find(segments, kDynamicSegment, &Segment::type);
  if (dynamic == segments.end()) throw std::runtime_error("the library has no dynamic segment");
  DynamicTags tags;
  for (size_t i = 0;; ++i) {
    const auto entry = Read<DynamicEntry>(image, dynamic->address, i);
    if (entry.tag == kEndOfTags) return tags;
    if (entry.tag == kNeededLibrary) throw std::runtime_error("the library needs another library");
    tags[entry.tag] = entry.value;
  }
}

std::map<std::string, uintptr_t> ReadExports(ByteView image, DynamicTags& tags) {
  // The hash table's second word is the only place that tells how many symbols there are.
  const auto count = Read<uint32_t>(image, tags[kHashTable], 1);
  std::map<std::string, uintptr_t> exports;
  for (uint32_t i = 1; i < count; ++i) {
    const auto symbol = Read<Symbol>(image, tags[kSymbolTable], i);
    const std::string name = ReadName(image, uint64_t{tags[kStringTable]} + symbol.name);
    if (symbol.section == kUndefinedSection) {
      throw std::runtime_error("the library imports " + name);
    }
    exports[name] = reinterpret_cast<uintptr_t>(image.data()) + symbol.value;
  }
  return exports;
}

void Relocate(std::span<uint8_t> image, uint32_t symbols, uint32_t table, uint32_t table_size) {
  const auto base = reinterpret_cast<uintptr_t>(image.data());
  for (size_t i = 0; i < table_size / sizeof(Relocation); ++i) {
    const auto relocation = Read<Relocation>(image, table, i);
    const uint32_t symbol = base + Read<Symbol>(image, symbols, relocation.symbol).value;
    auto word = Read<uint32_t>(image, relocation.address);
    switch (relocation.type) {
      case kAbsolute: word += symbol; break;
      case kPcRelative: word += symbol - (base + relocation.address); break;
      case kGlobalData:
      case kJumpSlot: word = symbol; break;
      case kBaseRelative: word += base; break;
      default: throw std::runtime_error("the library has a relocation of an unknown kind");
    }
    std::memcpy(&image[relocation.address], &word, sizeof word);
  }
}

}  // namespace

ElfLibrary::ElfLibrary(ByteView file) {
  const std::vector<Segment> segments = ReadSegments(file);
  const size_t size = ImageSize(segments);
  pages_.reset(static_cast<uint8_t*>(
      VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE)));
  if (!pages_) throw std::runtime_error("there is no memory for the library");

  const std::span<uint8_t> image(pages_.get(), size);
  PlaceSegments(file, segments, image);
  DynamicTags tags = ReadDynamicTags(image, segments);
  exports_ = ReadExports(image, tags);
  Relocate(image, tags[kSymbolTable], tags[kRelocations], tags[kRelocationsSize]);
  Relocate(image, tags[kSymbolTable], tags[kJumpRelocations], tags[kJumpRelocationsSize]);
}

void ElfLibrary::PageReleaser::operator()(uint8_t* pages) const {
  VirtualFree(pages, 0, MEM_RELEASE);
}

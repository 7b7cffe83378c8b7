// The few pieces of the Windows executable format that both of its readers need: where the header
// fields are, the section table, and reads that cannot leave the bytes they are given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/bytes.h"

namespace rc {

// The little-endian number at `offset`, or 0 when its four bytes are not all there.
inline uint32_t ReadLe32(ByteView bytes, uint64_t offset) {
  return offset + 4 <= bytes.size() ? NumberAt<uint32_t>(bytes, offset) : 0;
}

// As many of the `count` bytes at `offset` as there are.
inline ByteView Slice(ByteView bytes, uint64_t offset, uint64_t count) {
  if (offset >= bytes.size()) return {};
  return bytes.subspan(offset, std::min(count, bytes.size() - offset));
}

namespace pe {

// Offsets from the "PE" signature.
enum Field : uint32_t {
  kSignature = 0,
  kMachine = 4,
  kSectionCount = 6,
  kTimestamp = 8,
  kOptionalHeaderSize = 20,
  kOptionalHeader = 24,
  kEntryPoint = 40,
  kImageBase = 52,
  kSectionAlignment = 56,
  kImageSize = 80,
  kImportDirectory = 128,
  kHeaderEnd = 248,
};

constexpr uint32_t kSignatureValue = 'P' | 'E' << 8;
constexpr uint32_t kPageSize = 0x1000;

// Import tables may overlap, so a small hostile file could list names without end.
constexpr size_t kMaxImports = 0x10000;
constexpr size_t kMaxNameLength = 255;

struct Section {
  std::string name;
  uint32_t virtual_size;
  uint32_t rva;
  uint32_t raw_size;
  uint32_t raw_offset;
};

class Header {
 public:
  explicit Header(ByteView file) : file_(file), offset_(ReadLe32(file, 0x3C)) {}

  bool Reaches(Field field) const { return offset_ + field <= file_.size(); }
  uint32_t U32(Field field) const { return ReadLe32(file_, offset_ + field); }
  uint16_t U16(Field field) const { return U32(field); }

  // Nothing when the table runs past the end of the file or is longer than Windows allows.
  std::optional<std::vector<Section>> Sections() const;

 private:
  ByteView file_;
  uint64_t offset_;
};

struct ImportDescriptor {
  static constexpr uint32_t kSize = 20;

  ImportDescriptor(ByteView image, uint64_t rva);

  uint32_t name;
  uint32_t slots;   // The import address table.
  uint32_t thunks;  // What each slot is to be filled with.
};

constexpr uint32_t kThunkByOrdinal = 0x80000000;
constexpr uint32_t kHintSize = 2;

// The bytes before the first zero.
std::string TextIn(ByteView bytes);

inline uint64_t RoundUp(uint64_t size, uint32_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

}  // namespace pe
}  // namespace rc

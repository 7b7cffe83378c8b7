/*
 * Decodes section entries, import descriptors and names from raw bytes, where a read past the end
 * gives 0 or a shorter view.
 */
#include "recompiler/image/pe.h"

namespace rc::pe {

std::optional<std::vector<Section>> Header::Sections() const {
  constexpr size_t kEntrySize = 40;
  constexpr size_t kMaxSections = 96;

  const size_t count = U16(kSectionCount);
  // An optional header of 224 bytes puts the table 248 bytes after the signature.
  const uint64_t table = offset_ + kOptionalHeader + U16(kOptionalHeaderSize);
  if (count > kMaxSections) return std::nullopt;

  std::vector<Section> sections;
  for (size_t i = 0; i < count; ++i) {
    const ByteView entry = Slice(file_, table + i * kEntrySize, kEntrySize);
    if (entry.size() < kEntrySize) return std::nullopt;
    sections.push_back({.name = TextIn(entry.first(8)),
                        .virtual_size = ReadLe32(entry, 8),
                        .rva = ReadLe32(entry, 12),
                        .raw_size = ReadLe32(entry, 16),
                        .raw_offset = ReadLe32(entry, 20)});
  }
  return sections;
}

ImportDescriptor::ImportDescriptor(ByteView image, uint64_t rva)
    : name(ReadLe32(image, rva + 12)),
      slots(ReadLe32(image, rva + 16)),
      thunks(ReadLe32(image, rva)) {
  // Some linkers write no separate thunk table. Before loading, the slots themselves hold the same
  // values.
  if (thunks == 0) thunks = slots;
}

std::string TextIn(ByteView bytes) {
  // Without a zero the whole view is the text, as with a section name of eight characters.
  return {bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)};
}

}  // namespace rc::pe

/*
 * Turns an executable's bytes into the image that the analysis reads. The header fields come
 * first, then the headers and sections are copied to their relative addresses in a zero-filled
 * buffer, and last the code range and the import names are looked up in that buffer. The order
 * matters, because the import tables are followed by relative address and not by file offset.
 * After a refusal the image may be partly filled.
 */
#include "recompiler/image/game_image.h"

#include <algorithm>

namespace rc {
namespace {

constexpr size_t kHeaderBytes = 1024;

// Six times the game's image. The analysis needs a dozen bytes for each byte of code, and all of it
// has to fit a 32-bit process.
constexpr uint64_t kLargestImage = 32 << 20;
// Leaves room to step past the image's end without wrapping around.
constexpr uint64_t kHighestEnd = 0xFFFF0000;

uint64_t EndOf(const pe::Section& section) {
  // Summed in 64 bits: a section at 0xFFFFF000 of 0x2000 bytes ends at 0x100001000, where 32 bits
  // would wrap to 0x1000 and pass the size check.
  return uint64_t{section.rva} + std::max(section.virtual_size, section.raw_size);
}

// Checks no bounds itself. MapSections has made the image reach the furthest section end, and
// copies at most raw_size bytes.
void Place(ByteView bytes, uint32_t rva, GameImage& image) {
  std::copy(bytes.begin(), bytes.end(), image.image.begin() + rva);
}

bool MapSections(ByteView file, const std::vector<pe::Section>& sections, GameImage& image) {
  const ByteView headers = Slice(file, 0, kHeaderBytes);
  uint64_t size = headers.size();
  for (const pe::Section& section : sections) size = std::max(size, EndOf(section));
  // Tested before the allocation. From here on, image_base plus an offset in the image fits 32
  // bits.
  if (size > kLargestImage || image.image_base + size > kHighestEnd) return false;

  image.image.assign(size, 0);
  Place(headers, 0, image);
  for (const pe::Section& section : sections) {
    uint64_t count = section.raw_size;
    // With a virtual size of 0x1234, at most 0x2000 raw bytes are copied. A virtual size of 0 sets
    // no limit.
    if (section.virtual_size) {
      count = std::min(count, pe::RoundUp(section.virtual_size, pe::kPageSize));
    }
    Place(Slice(file, section.raw_offset, count), section.rva, image);
    image.sections.push_back(
        {section.name, image.image_base + section.rva, section.virtual_size, section.raw_size});
  }
  return true;
}

bool FindCode(GameImage& image) {
  // Searched from the back, so the last of several ".text" sections counts.
  const auto code = std::find_if(image.sections.rbegin(), image.sections.rend(),
                                 [](const ImageSection& section) { return section.IsCode(); });
  if (code == image.sections.rend()) return false;
  image.code_start = code->va;
  image.code_end = code->va + std::max(code->virtual_size, code->raw_size);
  return true;
}

// Needs no bounds of its own: reads outside the image give 0, which ends either loop.
void ReadImports(uint32_t directory, GameImage& image) {
  const auto name_at = [&](uint32_t rva) {
    return pe::TextIn(Slice(image.image, rva, pe::kMaxNameLength));
  };
  // Counted over all libraries together. At the limit the imports found so far are kept, and
  // loading goes on.
  size_t count = 0;
  for (uint64_t rva = directory;; rva += pe::ImportDescriptor::kSize) {
    const pe::ImportDescriptor descriptor(image.image, rva);
    if (descriptor.slots == 0) return;
    for (uint32_t offset = 0;
         const uint32_t thunk = ReadLe32(image.image, uint64_t{descriptor.thunks} + offset);
         offset += 4) {
      if (++count > pe::kMaxImports) return;
      // A thunk of 0x80000007 becomes "#7". Otherwise the thunk is the address of a two-byte hint,
      // with the name behind it.
      image.imports[image.image_base + descriptor.slots + offset] =
          name_at(descriptor.name) + "!" +
          (thunk & pe::kThunkByOrdinal ? "#" + std::to_string(thunk & 0xFFFF)
                                       : name_at(thunk + pe::kHintSize));
    }
  }
}

}  // namespace

bool LoadGameImage(ByteView file, GameImage& image, std::string& reason) {
  const auto refuse = [&](const char* why) {
    reason = why;
    return false;
  };
  const pe::Header header(file);
  if (!header.Reaches(pe::kOptionalHeader) || header.U32(pe::kSignature) != pe::kSignatureValue) {
    return refuse("not a Windows program");
  }
  // Replaces the whole struct, so no sections or imports of an earlier load remain.
  image = {.image_base = header.U32(pe::kImageBase),
           .entry = header.U32(pe::kImageBase) + header.U32(pe::kEntryPoint),
           .timestamp = header.U32(pe::kTimestamp),
           .image_size = header.U32(pe::kImageSize)};

  const auto sections = header.Sections();
  if (!sections || !MapSections(file, *sections, image)) return refuse("damaged section table");
  if (!FindCode(image)) return refuse("no code section");
  if (const uint32_t directory = header.U32(pe::kImportDirectory)) ReadImports(directory, image);
  return true;
}

}  // namespace rc

/*
 * Lays out a 32-bit Windows executable in memory: a block of headers, then the sections' bytes
 * back to back, with the section table filled in along the way. The imports become one more
 * section, which has to be added first, because the headers need the section count and the address
 * of the import descriptors. The Put functions write at an offset and grow the buffer where
 * needed, so the same calls serve to patch and to append.
 */
#include "support/executable.h"

#include <algorithm>

namespace {

constexpr size_t kHeadersSize = 1024;
constexpr size_t kDescriptorSize = 20;

void PutText(Bytes& bytes, size_t offset, const std::string& text) {
  bytes.resize(std::max(bytes.size(), offset + text.size() + 1));
  std::copy(text.begin(), text.end(), bytes.begin() + offset);
}

// The slots, then the descriptors, then the names. Returns the descriptors' address.
uint32_t AddImportSection(Executable& executable) {
  const uint32_t rva = executable.imports_rva;
  size_t descriptor = 0;
  // Each DLL takes a slot per function and a zero slot: two functions need 12 bytes.
  for (const ImportedDll& dll : executable.imports) descriptor += 4 * (dll.functions.size() + 1);
  const uint32_t directory = rva + descriptor;

  // The extra descriptor stays zero and ends the table.
  Bytes bytes(descriptor + kDescriptorSize * (executable.imports.size() + 1));
  const auto add_name = [&](const std::string& name) {
    const size_t offset = bytes.size();
    PutText(bytes, offset, name);
    return rva + offset;
  };
  size_t slot = 0;
  for (const ImportedDll& dll : executable.imports) {
    PutU32(bytes, descriptor + 12, add_name(dll.name));
    PutU32(bytes, descriptor + 16, rva + slot);
    for (const std::string& function : dll.functions) {
      // An ordinal goes into the slot itself, "#7" as 0x80000007. Otherwise the slot points to a
      // two-byte hint, here "hi", with the name right after it.
      PutU32(bytes, slot,
             function[0] == '#' ? 0x80000000 | std::stoul(function.substr(1))
                                : add_name("hi" + function));
      slot += 4;
    }
    slot += 4;
    descriptor += kDescriptorSize;
  }
  executable.sections.push_back({".idata", rva, bytes});
  return directory;
}

}  // namespace

void PutU32(Bytes& bytes, size_t offset, uint32_t value) {
  bytes.resize(std::max(bytes.size(), offset + 4));
  for (int i = 0; i < 4; ++i) bytes[offset + i] = value >> 8 * i;
}

Bytes BuildExecutable(Executable executable) {
  const uint32_t import_directory = AddImportSection(executable);

  Bytes file(kHeadersSize);
  PutText(file, 0, "MZ");
  PutU32(file, 0x3C, kPeHeaderOffset);
  PutText(file, kPeHeaderOffset, "PE");
  // The machine is in the low half and the section count in the high one: three sections give
  // 0x3014C.
  PutU32(file, kPeHeaderOffset + 4, 0x14C | executable.sections.size() << 16);
  PutU32(file, kPeHeaderOffset + 8, executable.timestamp);
  PutU32(file, kPeHeaderOffset + 20, kSectionTableOffset - kPeHeaderOffset - 24);
  PutU32(file, kPeHeaderOffset + 40, executable.entry_rva);
  PutU32(file, kPeHeaderOffset + 52, executable.image_base);
  PutU32(file, kPeHeaderOffset + 56, 0x1000);
  PutU32(file, kPeHeaderOffset + 80, executable.image_size);
  PutU32(file, kPeHeaderOffset + 128, import_directory);

  size_t entry = kSectionTableOffset;
  for (const ExecutableSection& section : executable.sections) {
    PutText(file, entry, section.name);
    PutU32(file, entry + 8, section.virtual_size);
    PutU32(file, entry + 12, section.rva);
    PutU32(file, entry + 16, section.bytes.size());
    // The file's size so far is where this section's bytes will start, so it is taken before they
    // are appended.
    PutU32(file, entry + 20, file.size());
    file.insert(file.end(), section.bytes.begin(), section.bytes.end());
    entry += 40;
  }
  return file;
}

/*
 * Appends bytes, low byte first, and leaves a zeroed gap for each label reference; Finish fills
 * the gaps in a copy, so it has to come after the labels are placed.
 */
#include "game/section.h"

#include <cstring>
#include <stdexcept>
#include <string>

Section& Section::Byte(uint32_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  return *this;
}

Section& Section::Dword(uint32_t value) {
  return Byte(value).Byte(value >> 8).Byte(value >> 16).Byte(value >> 24);
}

Section& Section::Hex(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); at += 3) {
    Byte(std::stoul(std::string(bytes.substr(at, 2)), nullptr, 16));
  }
  return *this;
}

Section& Section::Align(uint32_t alignment, uint8_t filler) {
  while (Here() % alignment != 0) Byte(filler);
  return *this;
}

Section& Section::Refer(const Label& label, size_t size, uint32_t origin) {
  references_.push_back({label, bytes_.size(), size, origin});
  bytes_.resize(bytes_.size() + size);
  return *this;
}

Bytes Section::Finish() const {
  Bytes bytes = bytes_;
  for (const Reference& reference : references_) {
    const uint32_t address = *reference.label.address;
    // The origin is 0 for an absolute address and the end of the field for a jump. A short jump
    // whose field ends at 0x1010, to 0x1000, gives -16, stored as F0.
    const auto value = static_cast<int32_t>(address - reference.origin);
    if (address == 0 || (reference.size == 1 && value != static_cast<int8_t>(value))) {
      throw std::logic_error("a label is out of reach");
    }
    std::memcpy(&bytes[reference.offset], &value, reference.size);
  }
  return bytes;
}

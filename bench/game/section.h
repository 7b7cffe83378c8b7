// The bytes of one section as they are being generated. A label may be referred to, from any
// section, before it has its place; Finish fills in the references.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/bytes.h"

// Copies of a label are the same label.
struct Label {
  std::shared_ptr<uint32_t> address = std::make_shared<uint32_t>();
};

class Section {
 public:
  explicit Section(uint32_t address) : address_(address) {}

  uint32_t Here() const { return address_ + static_cast<uint32_t>(bytes_.size()); }
  void Place(const Label& label) const { *label.address = Here(); }
  Label LabelHere() const { return {std::make_shared<uint32_t>(Here())}; }

  Section& Byte(uint32_t value);
  Section& Dword(uint32_t value);
  // Bytes written as in "55 8B EC".
  Section& Hex(std::string_view bytes);
  Section& Align(uint32_t alignment, uint8_t filler);

  Section& Address(const Label& label) { return Refer(label, 4, 0); }
  Section& Near(const Label& label) { return Refer(label, 4, Here() + 4); }
  Section& Short(const Label& label) { return Refer(label, 1, Here() + 1); }

  // Throws std::logic_error when a label has no place or a short jump does not reach.
  Bytes Finish() const;

 private:
  struct Reference {
    Label label;
    size_t offset;
    size_t size;
    uint32_t origin;
  };

  Section& Refer(const Label& label, size_t size, uint32_t origin);

  uint32_t address_;
  Bytes bytes_;
  std::vector<Reference> references_;
};

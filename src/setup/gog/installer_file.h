// The open installer. Positions and counts come from the installer itself and can be anything, so
// they are 64-bit, and every read is checked against the real size first.
#pragma once

#include <cstdint>
#include <istream>
#include <span>

namespace gog {

class InstallerFile {
 public:
  // A stream that cannot be read counts as empty.
  explicit InstallerFile(std::istream& stream);

  uint64_t Size() const { return size_; }
  bool Contains(uint64_t position, uint64_t count) const {
    return position <= size_ && count <= size_ - position;
  }
  // True when all of `bytes` was filled.
  bool Read(uint64_t position, std::span<uint8_t> bytes);

 private:
  std::istream& stream_;
  uint64_t size_ = 0;
};

}  // namespace gog

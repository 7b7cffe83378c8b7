// The compiler writes i386 ELF shared libraries, which Windows cannot load. This is as much of a
// dynamic linker as a library needs that imports nothing: its segments, its relocations against
// itself, and its symbols by name.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/bytes.h"

class ElfLibrary {
 public:
  // Throws std::runtime_error when the file is damaged, is no such library or imports anything.
  explicit ElfLibrary(ByteView file);

  // The exported function or object, as in Find<int(int)>("square"); null when there is none.
  template <typename T>
  T* Find(const std::string& name) const {
    const auto found = exports_.find(name);
    return found == exports_.end() ? nullptr : reinterpret_cast<T*>(found->second);
  }

  // Every exported name, with its address in this process.
  const std::map<std::string, uintptr_t>& Exports() const { return exports_; }

 private:
  struct PageReleaser {
    void operator()(uint8_t* pages) const;
  };

  std::unique_ptr<uint8_t, PageReleaser> pages_;
  std::map<std::string, uintptr_t> exports_;
};

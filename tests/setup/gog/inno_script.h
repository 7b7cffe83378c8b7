// Makes installers with the real Inno Setup compiler, so that the reader is never judged by a
// writer that shares its mistakes. Files go in plainly, or in zlib parts as GOG stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "support/scratch.h"

enum class InnoVersion { Readable, TooOld };

class InnoScript {
 public:
  // `settings` are lines for the [Setup] section, and any sections to follow it.
  explicit InnoScript(std::string_view settings);

  // `name` is relative to the game's folder. `parameters` are more of its line in [Files].
  InnoScript& Add(const std::string& name, const std::string& contents,
                  const std::string& parameters = "");
  InnoScript& AddInParts(const std::string& name, const std::string& contents,
                         size_t part_size = 1 << 20);
  // `destination` begins with a folder constant. Files of equal contents share one data entry.
  InnoScript& AddAt(std::string destination, const std::string& contents,
                    const std::string& parameters = "");

  // The installer's bytes.
  std::string Compile(InnoVersion version = InnoVersion::Readable) const;

 private:
  std::string SourceFile(const std::string& contents);

  ScratchFolder folder_;
  std::string script_;
  std::map<std::string, std::string> source_by_contents_;
};

// The parameters with which an entry calls GOG's script.
std::string BeforeInstall(const std::string& name, int parts);
std::string AfterInstall(uint64_t stored_size, uint64_t unpacked_size);

std::string Deflate(std::string_view bytes);

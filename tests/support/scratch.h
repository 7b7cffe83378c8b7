// Files for tests, natively and under Windows. A failure here throws, which fails the test.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);

// Both make the folders above the file.
void WriteText(const std::string& path, std::string_view text);
void WriteBytes(const std::string& path, std::span<const uint8_t> bytes);

// Every file under the folder, by its relative path with "/" between the names.
std::map<std::string, std::string> ReadTree(const std::string& folder);

// A new, empty folder that is gone after the test. Its name holds a space, as players' paths do.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  // With its trailing separator.
  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }

 private:
  std::string path_;
};

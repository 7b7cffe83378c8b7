/*
 * Reads and writes whole files in binary mode, so that line ends stay as they are, and makes the
 * temporary folders that tests work in. The byte versions go through the text ones and share their
 * checks.
 */
#include "support/scratch.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "host/files.h"

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::string text(fs::file_size(path), '\0');
  if (!std::ifstream(path, std::ios::binary).read(text.data(), text.size())) {
    throw std::runtime_error("cannot read " + path);
  }
  return text;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

void WriteText(const std::string& path, std::string_view text) {
  // A bare file name has no parent folder until it is made absolute.
  fs::create_directories(fs::absolute(path).parent_path());
  // Without the flush, an error that shows only when the buffer is written out would go unnoticed.
  if (!std::ofstream(path, std::ios::binary).write(text.data(), text.size()).flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  WriteText(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::map<std::string, std::string> ReadTree(const std::string& folder) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // For the folder /t, the file /t/a/b gets the key a/b.
    tree[entry.path().lexically_relative(folder).generic_string()] =
        ReadText(entry.path().string());
  }
  return tree;
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  fs::path folder;
  // create_directory returns false for a folder that exists, so a number already taken is drawn
  // again.
  do {
    folder = fs::temp_directory_path() / ("halvorn test " + std::to_string(random()));
  } while (!fs::create_directory(folder));
  // Joining an empty name appends the separator that operator/ relies on.
  path_ = (folder / "").string();
}

ScratchFolder::~ScratchFolder() {
#ifdef _WIN32
  DeleteTree(path_);  // MinGW's remove_all never returns once it meets a read-only file.
#else
  std::error_code ignored;
  // A destructor must not throw, so the error goes into a variable instead.
  fs::remove_all(path_, ignored);
#endif
}

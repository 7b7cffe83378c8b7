// What the reader's tests share: contents for files, and unpacking an installer into memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "setup/gog/installer_reader.h"

// By path, with "/" between the names.
using Files = std::map<std::string, std::string>;

// Full of what the call filter looks for, in every position and overlap.
inline std::string Noise(size_t size) {
  constexpr char kBytes[] = "\xE8\xE9\x00\xFF\x00\xFF\x12\x80";
  std::minstd_rand random(size);
  std::string noise(size, '\0');
  for (char& c : noise) c = kBytes[random() % 8];
  return noise;
}

struct Unpacked {
  Files files;
  std::string error;  // Empty after a success.
};

// What the reader is told the installer is called.
inline constexpr char kInstallerName[] = "setup_rainbow_six.exe";

inline Unpacked Unpack(std::istream& installer, const UnpackProgress& progress = {}) {
  Unpacked unpacked;
  const auto keep = [&](std::string name, ByteView bytes, std::string&) {
    std::ranges::replace(name, '\\', '/');
    unpacked.files[name].assign(bytes.begin(), bytes.end());
    return true;
  };
  const bool succeeded =
      ReadGogInstaller(installer, kInstallerName, keep, progress, unpacked.error);
  EXPECT_EQ(succeeded, unpacked.error.empty());
  return unpacked;
}

inline Unpacked Unpack(const std::string& installer, const UnpackProgress& progress = {}) {
  std::istringstream stream(installer);
  return Unpack(stream, progress);
}

// Compares without printing megabytes.
inline void ExpectSameFiles(const Files& actual, const Files& expected) {
  for (const auto& [name, contents] : actual) EXPECT_TRUE(expected.contains(name)) << name;
  for (const auto& [name, contents] : expected) {
    EXPECT_TRUE(actual.contains(name) && actual.at(name) == contents) << name;
  }
}

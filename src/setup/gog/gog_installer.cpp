/*
 * Joins the installer reader to the disk. The installer is opened as a binary stream and handed to
 * the reader, whose writer callback makes the folders of each finished file and then writes it in
 * one piece below the destination. The check for an Inno Setup installer looks for the same loader
 * table that the unpacking starts from.
 */
#include "setup/gog/gog_installer.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string_view>

#include "host/file_errors.h"
#include "host/text.h"
#include "setup/gog/container.h"
#include "setup/gog/failure.h"

namespace {

// A folder that cannot be made shows when its file cannot be written.
void MakeFoldersOf(const std::string& folder, const std::string& name) {
  // CreateDirectoryA makes one level at a time, so parents come first: "data\map\a.txt" makes
  // "data", then "data\map". One that exists already just fails.
  for (size_t end = FindBackslash(name); end != std::string::npos;
       end = FindBackslash(name, end + 1)) {
    CreateDirectoryA((folder + name.substr(0, end)).c_str(), nullptr);
  }
}

std::string CouldNotOpen(const std::string& path) {
  return "could not open " + path + WhyRefused(path, GetLastError());
}

bool WriteUnpackedFile(const std::string& path, ByteView bytes, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return gog::Fail(error, "could not write " + path + WhyRefused(path, GetLastError()));
  // fwrite returns 0 for an item of size 0, so an empty file needs its own test.
  const bool whole = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
  // Closing flushes what is still buffered, so a full disk may show only here.
  const bool closed = std::fclose(file) == 0;
  return (whole && closed) || gog::Fail(error, "could not write " + path + " (is the disk full?)");
}

}  // namespace

bool IsInnoInstaller(const std::string& path, std::string* unknown) {
  std::ifstream stream(path, std::ios::binary);
  std::string reason;
  if (!stream) {
    reason = CouldNotOpen(path);
  } else {
    gog::InstallerFile installer(stream);
    if (gog::FindLoaderTable(installer)) return true;
    if (gog::EndsInsideLoaderTable(installer)) reason = gog::kCutShort;
  }
  // The reason is empty when the file opened and does not end inside the table.
  if (unknown) *unknown = reason;
  return false;
}

bool UnpackGogInstaller(const std::string& path, const std::string& dest,
                        const UnpackProgress& progress, std::string& error) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return gog::Fail(error, CouldNotOpen(path));

  // An empty `dest` stays empty: a backslash alone would mean the root of the drive.
  const std::string folder = dest.empty() ? dest : WithTrailingBackslash(dest);
  const auto write = [&](const std::string& name, ByteView bytes, std::string& write_error) {
    MakeFoldersOf(folder, name);
    return WriteUnpackedFile(folder + name, bytes, write_error);
  };
  // No "/" is ever the second byte of a character.
  const std::string_view file = std::string_view(path).substr(LastBackslash(path) + 1);
  const std::string name(file.substr(file.rfind('/') + 1));
  return ReadGogInstaller(stream, name, write, progress, error);
}

// All that the converter asks of the Windows file system. Nothing here logs: a failure is a result,
// which the caller puts into words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "converter/base/bytes.h"
#include "converter/base/code_page.h"

namespace texwain {

// False also when it is there but cannot be looked at.
bool NamesNothing(const std::string& path);
bool FolderExists(const std::string& path);

// A name that a listing gives may still be one that Windows' calls take for another file, or for a
// device: that name with a dot or a space at its end, CON or COM1.rsb. Empty when they open it.
std::string WhyWindowsCannotOpen(const std::string& folder, const std::string& name);

// Makes the missing parents too. A folder that cannot be made shows up later, as a failed write.
void CreateFolders(const std::string& path);

bool LoadFileBytes(const std::string& path, Bytes& bytes);

// A file that is written or copied is whole, or else the one that was there stays as it was; a
// program that ends in the middle leaves no part of it. Fails on a read-only file.
bool WriteFileBytes(const std::string& path, ByteView bytes);
// These two replace a read-only file too, as files that were copied off the game's CD are.
bool SaveFileBytes(const std::string& path, ByteView bytes);
bool CopyFileOver(const std::string& source, const std::string& destination);

// Names, in the file system's order.
struct FolderListing {
  bool listed = false;
  std::vector<AnsiText> files;
  std::vector<AnsiText> subfolders;
};
FolderListing ListFolder(const std::string& folder);

// The file's name in the letter case that it has on disk; empty when there is no such file, or when
// its name does not fit the code page.
std::string StoredFileName(const std::string& path);

// The same text for every spelling of an existing file's path: relative or not, with short names or
// long ones, in any letter case.
std::wstring ComparablePath(const std::string& path);

// None when its name does not fit the code page: the ANSI name would lead to a look-alike folder.
std::optional<std::string> ProgramFolder();

}  // namespace texwain

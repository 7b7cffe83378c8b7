// All that the converter asks of the Windows file system. Nothing here logs: a failure is a result,
// which the caller puts into words. After a false result of a read, a write or a copy,
// GetLastError() tells why, and WhyRefused words it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "converter/base/bytes.h"
#include "converter/base/code_page.h"

namespace texwain {

// Windows' calls take paths of fewer characters than MAX_PATH, the end of the text included, and
// so do the programs that a player opens pictures with. The converter writes no file beyond that.
inline constexpr size_t kLongestPath = 259;

// Counted as Windows counts it: the full path, without the \\?\ that lets it reach further.
bool IsTooLongForWindows(const std::string& path);
// "its path is too long for Windows: 262 characters, of which Windows takes 259"
std::string TooLongForWindows(const std::string& path);

// " (the disk is full)", " (another program is using it)" and the like, with the leading space,
// for the end of the caller's sentence; Windows' own words, after the error's number, where there
// are none here. `error` is GetLastError() of the call that failed on `path`.
std::string WhyRefused(const std::string& path, uint32_t error);
// The same for a folder that could not be listed.
std::string WhyNotListed(const std::string& folder, uint32_t error);

// Why a path that the player named cannot be converted: it names nothing, a device, or a path
// longer than Windows takes. Empty for a file or folder that is there.
std::string WhyCannotTake(const std::string& path);

bool FolderExists(const std::string& path);

// A name that a listing gives may still be one that Windows' calls take for another file, or for a
// device: that name with a dot or a space at its end, CON or COM1.rsb. Empty when they open it.
std::string WhyWindowsCannotOpen(const std::string& folder, const std::string& name);

bool LoadFileBytes(const std::string& path, Bytes& bytes);

// A file that is written or copied is whole, or else the one that was there stays as it was; a
// program that ends in the middle leaves no part of it in its place, and what it or a power cut
// leaves under the temporary names, the next run that writes in that folder removes. The folders
// are made as needed. A path too long for Windows is refused before anything is made. Fails on a
// read-only file.
bool WriteFileBytes(const std::string& path, ByteView bytes);
// These two replace a read-only file too, as files that were copied off the game's CD are.
bool SaveFileBytes(const std::string& path, ByteView bytes);
// After a false result, `source_failed` tells whether it was the source that could not be read.
bool CopyFileOver(const std::string& source, const std::string& destination, bool& source_failed);

// Names, in the file system's order.
struct FolderListing {
  bool listed = false;
  // GetLastError() of the listing that failed.
  uint32_t error = 0;
  std::vector<AnsiText> files;
  std::vector<AnsiText> subfolders;
};
FolderListing ListFolder(const std::string& folder);

// The folder that Windows takes the path for, by a path that ends in the name that the folder has
// on disk: the path itself where it does and fits, its full path otherwise. A folder typed with a
// dot or a space at its end, as . or .., as a short name or in more text than Windows takes is
// the one that Windows opens, so that what is written beside it lands beside that one.
std::string PlainFolderPath(const std::string& folder);

// Where a folder lies, whatever links lie on its path: one text for every path that leads to it.
// Empty when it cannot be opened.
std::wstring FolderPlace(const std::string& folder);
// Whether `place` is that folder or lies inside it. Both come from FolderPlace.
bool HoldsPlace(const std::wstring& folder_place, const std::wstring& place);
// A place as the log shows it.
std::string ShownPlace(const std::wstring& place);

// The file's name in the letter case that it has on disk; empty when there is no such file, or when
// its name does not fit the code page.
std::string StoredFileName(const std::string& path);

// The same text for every spelling of an existing file's path: relative or not, with short names or
// long ones, in any letter case.
std::wstring ComparablePath(const std::string& path);

// None when its name does not fit the code page: the ANSI name would lead to a look-alike folder.
std::optional<std::string> ProgramFolder();

}  // namespace texwain

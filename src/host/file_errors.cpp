#include "host/file_errors.h"

#include <windows.h>

#include "host/files.h"
#include "host/handle.h"
#include "host/text.h"

namespace {

std::string TooLong(const std::string& path, size_t longest = kLongestFilePath) {
  const size_t length = CharacterCount(path);
  if (length <= longest) return " (its path is too long for Windows)";
  return " (its path is too long for Windows: " + std::to_string(length) +
         " characters, of which Windows takes " + std::to_string(longest) + ")";
}

// A file where a folder above the path should be.
std::string FileInTheWayAbove(const std::string& path) {
  std::string file;
  for (size_t end = FindBackslash(path); end != std::string::npos;
       end = FindBackslash(path, end + 1)) {
    if (end > 0 && IsFile(path.substr(0, end))) file = path.substr(0, end);
  }
  return file.empty() ? "" : " (the file " + file + " is in the way of its folder)";
}

std::string WhyDiskRefused(uint32_t error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return " (the disk is full)";
    case ERROR_ACCESS_DENIED: return " (Windows denies access to it)";
    case ERROR_WRITE_PROTECT: return " (the disk is write-protected)";
    default: return "";
  }
}

}  // namespace

bool IsInUse(const std::string& path, uint32_t error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  // A file that is open, or a program that runs, cannot be replaced, and Windows says only that
  // access is denied, or that the file is there when it could not be deleted first. Opening it for
  // writing tells.
  const bool refused =
      error == ERROR_ACCESS_DENIED || error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  if (!refused || !IsFile(path)) return false;
  const Handle file = OwnHandle(CreateFileA(path.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

std::string WhyRefused(const std::string& path, uint32_t error) {
  if (CharacterCount(path) > kLongestFilePath || error == ERROR_FILENAME_EXCED_RANGE) {
    return TooLong(path);
  }
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return WhyDiskRefused(error);
  // Windows refuses to put a file in a folder's place with access denied, too.
  if (IsFolder(path)) return " (a folder of that name is in the way)";
  if (IsInUse(path, error)) return " (another program is using it)";
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
    if (std::string above = FileInTheWayAbove(path); !above.empty()) return above;
  }
  return WhyDiskRefused(error);
}

std::string WhyNoFolder(const std::string& folder, uint32_t error) {
  std::string path = WithTrailingBackslash(folder);
  path.pop_back();
  if (CharacterCount(path) > kLongestFolderPath || error == ERROR_FILENAME_EXCED_RANGE) {
    return TooLong(path, kLongestFolderPath);
  }
  if (IsFile(path)) return " (a file of that name is in the way)";
  if (std::string above = FileInTheWayAbove(path); !above.empty()) return above;
  return WhyDiskRefused(error);
}

std::string WhyNotCopied(const std::string& source, const std::string& target, uint32_t error) {
  if (CharacterCount(source) > kLongestFilePath) return TooLong(source);
  return WhyRefused(target, error);
}

#include "converter/base/files.h"

#include <windows.h>

#include <fstream>
#include <functional>
#include <memory>

#include "converter/base/code_page.h"
#include "converter/base/paths.h"

namespace texwain {
namespace {

// Files copied off the game's CD are read-only, and are replaced all the same. One that is not
// replaced stays read-only.
bool ReplaceReadOnly(const std::string& path, const std::function<bool()>& replace) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  const bool read_only =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (read_only) SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (replace()) return true;
  if (read_only) SetFileAttributesA(path.c_str(), attributes);
  return false;
}

// Opening a file for writing empties it, so a write that fails, on a full disk say, would leave
// neither the old file nor a whole new one. The new one is made beside it under another name, and
// takes the old one's place only once it is whole.
bool ReplaceFileWith(const std::string& path, const std::function<bool(const char*)>& make) {
  const size_t separator = path.find_last_of(kSeparators);
  const std::string folder = separator == std::string::npos ? "." : path.substr(0, separator + 1);
  char temporary[MAX_PATH];
  if (!GetTempFileNameA(folder.c_str(), "htw", 0, temporary)) return false;
  if (make(temporary) &&
      MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  SetFileAttributesA(temporary,
                     FILE_ATTRIBUTE_NORMAL);  // A copy takes the attributes of its source.
  DeleteFileA(temporary);
  return false;
}

bool WriteWholeFile(const char* path, ByteView bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(AsText(bytes).data(), bytes.size());
  file.close();
  return file.good();
}

FolderListing ListMatches(const std::string& pattern) {
  FolderListing listing;
  WIN32_FIND_DATAW entry;
  HANDLE first = FindFirstFileW(ToWide(pattern).c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) {
    listing.listed = GetLastError() == ERROR_FILE_NOT_FOUND;
    return listing;
  }
  const std::unique_ptr<void, decltype(&FindClose)> search(first, FindClose);
  do {
    const std::wstring_view name = entry.cFileName;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      listing.files.push_back(ToAnsi(name));
    } else if (name != L"." && name != L"..") {
      listing.subfolders.push_back(ToAnsi(name));
    }
  } while (FindNextFileW(search.get(), &entry));
  listing.listed = GetLastError() == ERROR_NO_MORE_FILES;
  return listing;
}

}  // namespace

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFolders(const std::string& path) {
  if (path.empty() || path == "." || FolderExists(path)) return;
  CreateFolders(ParentFolder(path));
  CreateDirectoryA(path.c_str(), nullptr);
}

bool LoadFileBytes(const std::string& path, Bytes& bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const int64_t size = file.tellg();
  if (size < 0 || size > int64_t{bytes.max_size()}) return false;
  bytes.resize(size);
  return file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), size).good();
}

bool WriteFileBytes(const std::string& path, ByteView bytes) {
  return ReplaceFileWith(path,
                         [&](const char* temporary) { return WriteWholeFile(temporary, bytes); });
}

bool SaveFileBytes(const std::string& path, ByteView bytes) {
  return ReplaceReadOnly(path, [&] { return WriteFileBytes(path, bytes); });
}

bool CopyFileOver(const std::string& source, const std::string& destination) {
  return ReplaceReadOnly(destination, [&] {
    return ReplaceFileWith(destination, [&](const char* temporary) {
      return CopyFileA(source.c_str(), temporary, FALSE);
    });
  });
}

FolderListing ListFolder(const std::string& folder) { return ListMatches(folder + "\\*"); }

std::string StoredFileName(const std::string& path) {
  const FolderListing matches = ListMatches(path);
  return matches.files.empty() || !matches.files.front().fits ? "" : matches.files.front().text;
}

std::wstring ComparablePath(const std::string& path) {
  std::wstring wide = ToWide(path);
  wchar_t buffer[MAX_PATH];
  const auto take = [&](DWORD length) {
    if (length > 0 && length < MAX_PATH) wide.assign(buffer, length);
  };
  take(GetFullPathNameW(wide.c_str(), MAX_PATH, buffer, nullptr));
  take(GetLongPathNameW(wide.c_str(), buffer, MAX_PATH));
  CharUpperBuffW(wide.data(), wide.size());
  return wide;
}

std::optional<std::string> ProgramFolder() {
  wchar_t path[MAX_PATH];
  const AnsiText program = ToAnsi({path, GetModuleFileNameW(nullptr, path, MAX_PATH)});
  if (!program.fits) return std::nullopt;
  return ParentFolder(program.text);
}

}  // namespace texwain

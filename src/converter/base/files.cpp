#include "converter/base/files.h"

#include <windows.h>

#include <fstream>
#include <memory>

#include "converter/base/paths.h"

namespace texwain {
namespace {

void ClearReadOnly(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

FolderListing ListMatches(const std::string& pattern) {
  FolderListing listing;
  WIN32_FIND_DATAA entry;
  HANDLE first = FindFirstFileA(pattern.c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return listing;
  const std::unique_ptr<void, decltype(&FindClose)> search(first, FindClose);
  do {
    const std::string_view name = entry.cFileName;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      listing.files.emplace_back(name);
    } else if (name != "." && name != "..") {
      listing.subfolders.emplace_back(name);
    }
  } while (FindNextFileA(search.get(), &entry));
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
  std::ofstream file(path, std::ios::binary);
  file.write(AsText(bytes).data(), bytes.size());
  file.close();
  return file.good();
}

bool SaveFileBytes(const std::string& path, ByteView bytes) {
  ClearReadOnly(path);
  return WriteFileBytes(path, bytes);
}

bool CopyFileOver(const std::string& source, const std::string& destination) {
  ClearReadOnly(destination);
  return CopyFileA(source.c_str(), destination.c_str(), FALSE);
}

FolderListing ListFolder(const std::string& folder) { return ListMatches(folder + "\\*"); }

std::string StoredFileName(const std::string& path) {
  const FolderListing matches = ListMatches(path);
  return matches.files.empty() ? "" : matches.files.front();
}

std::wstring ComparablePath(const std::string& path) {
  // No code page needs more UTF-16 units than bytes.
  std::wstring wide(path.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, path.data(), path.size(), wide.data(), wide.size()));
  wchar_t buffer[MAX_PATH];
  const auto take = [&](DWORD length) {
    if (length > 0 && length < MAX_PATH) wide.assign(buffer, length);
  };
  take(GetFullPathNameW(wide.c_str(), MAX_PATH, buffer, nullptr));
  take(GetLongPathNameW(wide.c_str(), buffer, MAX_PATH));
  CharUpperBuffW(wide.data(), wide.size());
  return wide;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  return ParentFolder({path, GetModuleFileNameA(nullptr, path, MAX_PATH)});
}

}  // namespace texwain

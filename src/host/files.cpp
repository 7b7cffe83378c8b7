#include "host/files.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "host/code_page.h"
#include "host/handle.h"
#include "host/text.h"

namespace {

struct SearchCloser {
  void operator()(HANDLE search) const { FindClose(search); }
};
using Search = std::unique_ptr<void, SearchCloser>;

Search FindFirst(const std::string& pattern, WIN32_FIND_DATAA& entry) {
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  return Search(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

// Calls visit(name, is_folder) for every match but "." and "..". Returns false when Windows could
// not list them all, or when a name has letters that the code page lacks: listed in ANSI, such a
// name would come back as another entry's. `failure` then says which, for the caller's sentence.
// A folder that does not exist, and a pattern that matches nothing, are whole listings of nothing.
bool ForEachEntry(const std::string& pattern, auto visit, std::string* failure = nullptr) {
  const std::string folder = pattern.substr(0, pattern.rfind('\\') + 1);
  const auto fail = [&](const std::string& reason) {
    if (failure) *failure = reason;
    return false;
  };
  WIN32_FIND_DATAW entry;
  const HANDLE first = FindFirstFileW(ToWide(pattern).c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           fail(folder.substr(0, folder.size() - 1) + " cannot be listed");
  }
  const Search search(first);
  do {
    const std::wstring_view wide = entry.cFileName;
    if (wide == L"." || wide == L"..") continue;
    const std::string name = ToAnsi(wide);
    if (!FitsCodePage(wide)) {
      return fail(folder + name +
                  " has letters in its name that are not in Windows' language for non-Unicode "
                  "programs");
    }
    visit(name, entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  } while (FindNextFileW(search.get(), &entry));
  return GetLastError() == ERROR_NO_MORE_FILES ||
         fail(folder.substr(0, folder.size() - 1) + " cannot be listed");
}

bool HasAttribute(const std::string& path, DWORD attribute) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute);
}

void MakeWritable(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

Handle OpenForReading(const std::string& path) {
  return OwnHandle(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

bool IsLink(const std::string& path) {
  if (!HasAttribute(path, FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  // The tag is read from the folder's entry in its parent. When that cannot be read, the reparse
  // point may still lead elsewhere, and taking it for a link is the safe side: DeleteTree then
  // removes the link itself and never what lies behind it.
  WIN32_FIND_DATAA entry{};
  return !FindFirst(path, entry) || IsLinkTag(entry.dwReserved0);
}

}  // namespace

bool IsFolder(const std::string& path) { return HasAttribute(path, FILE_ATTRIBUTE_DIRECTORY); }

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPath(const std::string& path) {
  wchar_t full[2 * MAX_PATH];
  const DWORD length = GetFullPathNameW(ToWide(path).c_str(), std::size(full), full, nullptr);
  return length == 0 || length >= std::size(full) ? path : ToAnsi({full, length});
}

bool MakeFolders(const std::string& path) {
  return SHCreateDirectoryExA(nullptr, FullPath(path).c_str(), nullptr) == ERROR_SUCCESS ||
         IsFolder(path);
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t count) {
  const Handle file = OwnHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.get(), bytes, count, &written, nullptr) && written == count;
}

bool ReadWholeFile(const std::string& path, Bytes& bytes) {
  const Handle file = OpenForReading(path);
  if (!file) return false;
  bytes.resize(GetFileSize(file.get(), nullptr));
  DWORD read = 0;
  return ReadFile(file.get(), bytes.data(), bytes.size(), &read, nullptr) && read == bytes.size();
}

bool ReadFileStart(const std::string& path, size_t limit, Bytes& bytes) {
  const Handle file = OpenForReading(path);
  bytes.resize(limit);
  DWORD read = 0;
  const bool succeeded = file && ReadFile(file.get(), bytes.data(), limit, &read, nullptr);
  bytes.resize(read);
  return succeeded;
}

bool CopyOverFile(const std::string& source, const std::string& target) {
  MakeWritable(target);
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
  MakeWritable(target);
  return true;
}

bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()); }

bool RenameFile(const std::string& old_path, const std::string& new_path) {
  return MoveFileA(old_path.c_str(), new_path.c_str());
}

namespace {

// Opens a file or a folder only to ask where it is; a link leads to its target.
Handle OpenToLocate(const std::wstring& path) {
  return OwnHandle(CreateFileW(path.c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The one path by which the file system knows what is open, without a trailing backslash.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length;
  // Too small a buffer is answered with the size that it needs.
  while ((length = GetFinalPathNameByHandleW(handle, path.data(), path.size(), VOLUME_NAME_DOS)) >=
         path.size()) {
    path.resize(length);
  }
  path.resize(length);
  while (path.ends_with(L'\\')) path.pop_back();
  return path;
}

// The place that the path leads to. Below the nearest folder that can be opened, the rest is kept
// as written; a path of which nothing can be opened stays as it is.
std::wstring Located(const std::string& path) {
  std::wstring place = ToWide(FullPath(path));
  while (place.ends_with(L'\\')) place.pop_back();
  std::wstring rest;
  for (;;) {
    // "C:" alone would be the current folder of that drive.
    const bool is_drive = place.ends_with(L':');
    if (const Handle handle = OpenToLocate(is_drive ? place + L'\\' : place)) {
      const std::wstring found = FinalPath(handle.get());
      if (!found.empty()) return found + rest;
    }
    // Nothing above "C:" or "\\server" can be opened.
    const size_t cut = place.rfind(L'\\');
    if (is_drive || cut == std::wstring::npos || cut < 2) return place + rest;
    rest.insert(0, place, cut);
    place.resize(cut);
  }
}

}  // namespace

bool LiesWithin(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  const std::wstring inner = Located(path);
  const std::wstring outer = Located(folder);
  return inner.size() >= outer.size() &&
         (inner.size() == outer.size() || inner[outer.size()] == L'\\') &&
         CompareStringOrdinal(inner.data(), outer.size(), outer.data(), outer.size(), TRUE) ==
             CSTR_EQUAL;
}

std::string OnDiskName(const std::string& path) {
  WIN32_FIND_DATAA entry;
  return FindFirst(path, entry) ? entry.cFileName : "";
}

std::string OnDiskRelativePath(const std::string& base, const std::string& relative) {
  std::string result;
  for (size_t start = 0; start < relative.size();) {
    const size_t end = std::min(relative.find('\\', start), relative.size());
    const std::string component = relative.substr(start, end - start);
    const std::string found = OnDiskName(base + result + component);
    result += ToLower(found) == ToLower(component) ? found : component;
    if (end < relative.size()) result += '\\';
    start = end + 1;
  }
  return result;
}

bool IsLinkTag(uint32_t reparse_tag) {
  return reparse_tag == 0 || IsReparseTagNameSurrogate(reparse_tag);
}

bool DeleteTree(const std::string& folder) {
  const std::string inside = WithTrailingBackslash(folder);
  // With a trailing backslash, the name of a link would stand for its target.
  const std::string itself = inside.substr(0, inside.size() - 1);
  if (!IsFolder(itself)) return false;
  if (!IsLink(itself)) {
    ForEachEntry(inside + "*", [&](const std::string& name, bool is_folder) {
      if (is_folder) {
        DeleteTree(inside + name);
      } else {
        MakeWritable(inside + name);
        RemoveFile(inside + name);
      }
    });
  }
  return RemoveDirectoryA(itself.c_str());
}

bool FilesMatching(const std::string& pattern, std::vector<std::string>& files,
                   std::string& failure) {
  return ForEachEntry(
      pattern,
      [&](const std::string& name, bool is_folder) {
        if (!is_folder) files.push_back(name);
      },
      &failure);
}

bool ListTree(const std::string& root, const std::string& prefix, std::vector<std::string>& files,
              std::vector<std::string>& folders, std::string& failure) {
  bool whole = true;
  const auto visit = [&](const std::string& name, bool is_folder) {
    (is_folder ? folders : files).push_back(prefix + name);
    whole = whole && (!is_folder || ListTree(root, prefix + name + "\\", files, folders, failure));
  };
  return ForEachEntry(root + prefix + "*", visit, &failure) && whole;
}

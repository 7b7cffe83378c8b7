#include "host/files.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "host/code_page.h"
#include "host/file_errors.h"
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

bool HasAttribute(const std::string& path, DWORD attribute) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & attribute);
}

void MakeWritable(const std::string& path) {
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Where a long path leads, opened with `flags`: to the entry where the path says, which then has
// `names` names; elsewhere, as a link does; or nowhere that can be opened.
enum class Leads { kNowhere, kToItself, kElsewhere };
Leads WhereItLeads(const std::wstring& path, DWORD flags, DWORD& names);

// What a writer made under a temporary name.
enum class Made { kNothing, kPart, kWhole };

constexpr int kMostTemporaryNames = 1000;

// The folder of the PartialWrites that lives, with its backslash; empty while none does.
std::string partial_write_folder;

// A name of the target's folder for its temporary, no longer than the target's own, so that a path
// that fits never fails for its temporary: kPartialWrite and a count take the place of its first
// characters, whole ones. Empty when the count does not fit.
std::string NameBeside(const std::string& target, int count) {
  const size_t cut = LastBackslash(target) + 1;
  const std::wstring name = ToWide(target.substr(cut));
  const std::wstring mark = ToWide(kPartialWrite + (count > 0 ? std::to_string(count) : ""));
  if (mark.size() > name.size()) return "";
  size_t rest = mark.size();
  if (rest < name.size() && IS_LOW_SURROGATE(name[rest])) ++rest;
  return target.substr(0, cut) + ToAnsi(mark + name.substr(rest));
}

enum class Placed { kYes, kNo, kOnAnotherDisk };

// Has `fill` make the file under the first of the temporary names that no entry has, and then
// moves it into the target's place in one step. The count skips the names that are taken: beside
// the target, a player's backup as much as a file that a setup ended too early left. Only what
// `fill` made is removed again.
Placed FillUnderTemporaryName(const std::string& target, bool replace,
                              const std::function<Made(const std::string&)>& fill,
                              const std::function<std::string(int count)>& name) {
  for (int count = 0; count < kMostTemporaryNames; ++count) {
    const std::string temporary = name(count);
    if (temporary.empty()) return Placed::kNo;
    if (ToLower(temporary) == ToLower(target) ||
        GetFileAttributesA(temporary.c_str()) != INVALID_FILE_ATTRIBUTES) {
      continue;
    }
    const Made made = fill(temporary);
    if (made == Made::kNothing) return Placed::kNo;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (made == Made::kWhole && MoveFileExA(temporary.c_str(), target.c_str(), flags)) {
      return Placed::kYes;
    }
    // The caller words the error of the call that failed.
    const DWORD error = GetLastError();
    DeleteFileA(temporary.c_str());
    SetLastError(error);
    return made == Made::kWhole && error == ERROR_NOT_SAME_DEVICE ? Placed::kOnAnotherDisk
                                                                  : Placed::kNo;
  }
  return Placed::kNo;
}

// A move from the folder of PartialWrites onto another disk cannot be one step, so such a file is
// made beside its target. Wine's move takes a target longer than Windows' narrow calls do, which
// no program of the code page could open again, so none is written.
bool FillInPlaceOf(const std::string& target, bool replace,
                   const std::function<Made(const std::string&)>& fill) {
  if (CharacterCount(target) > kLongestFilePath) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  if (!partial_write_folder.empty()) {
    const Placed placed = FillUnderTemporaryName(target, replace, fill, [](int count) {
      return partial_write_folder + std::to_string(count);
    });
    if (placed != Placed::kOnAnotherDisk) return placed == Placed::kYes;
  }
  return FillUnderTemporaryName(target, replace, fill, [&](int count) {
           return NameBeside(target, count);
         }) == Placed::kYes;
}

// Windows would open a device in place of a file of that name, and reading it may never end.
bool OpensAsNamed(const std::string& path) {
  return IsOpenableName(std::string_view(path).substr(LastBackslash(path) + 1));
}

// A copy cut short by a full disk keeps the old file too. The copy takes the attributes of its
// source, and a read-only one would refuse every later copy.
bool CopyInPlaceOf(const std::string& source, const std::string& target, bool replace) {
  if (!OpensAsNamed(source)) return false;
  return FillInPlaceOf(target, replace, [&](const std::string& temporary) {
    if (!CopyFileA(source.c_str(), temporary.c_str(), /*bFailIfExists=*/TRUE)) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Made::kNothing;
      MakeWritable(temporary);
      SetLastError(error);
      return Made::kPart;
    }
    MakeWritable(temporary);
    return Made::kWhole;
  });
}

Handle OpenForReading(const std::string& path) {
  if (!OpensAsNamed(path)) return nullptr;
  return OwnHandle(
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Moves a file that is open, with the right to delete it, to the long path in one step; whatever
// had the name there loses it, a link as itself.
bool MoveOpenFile(HANDLE file, const std::wstring& path) {
  // Windows takes the native form of a path as it stands: \??\ for \\?\.
  if (!path.starts_with(LR"(\\?\)")) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  std::wstring target = path;
  target[1] = L'?';
  std::vector<char> rename(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(rename.data());
  info->ReplaceIfExists = TRUE;
  info->FileNameLength = target.size() * sizeof(wchar_t);
  target.copy(info->FileName, target.size());
  return SetFileInformationByHandle(file, FileRenameInfo, info, rename.size());
}

// Takes the name away from whatever it names, in one step: a spare file of ours, which Windows
// deletes as its handle closes, moves into its place. Wine would delete what a link leads to and
// leave the link, but it moves a link aside as itself. The spare bears a short name in
// `spare_folder`, a long path with its backslash, and no ended run leaves it.
bool TakeNameAway(const std::wstring& path, const std::wstring& spare_folder) {
  for (int count = 0; count < kMostTemporaryNames; ++count) {
    const Handle spare = OwnHandle(
        CreateFileW((spare_folder + L'~' + std::to_wstring(count)).c_str(), GENERIC_WRITE | DELETE,
                    0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (spare) return MoveOpenFile(spare.get(), path);
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\') + 1); }

// Deletes a file of a folder that is being emptied, by its long path; false when it is a link that
// stays. Where no spare can take its name, the name is deleted as it is, but only where it is no
// link, which Wine would follow: a second name goes alone, and only a read-only file of one name
// loses that attribute.
bool DeleteLongFile(const std::wstring& path) {
  if (TakeNameAway(path, FolderOf(path))) return true;
  DWORD names = 0;
  const Leads leads = WhereItLeads(path, 0, names);
  if (leads == Leads::kToItself) {
    if (names == 1) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
  return leads != Leads::kElsewhere;
}

// Empties a folder, given by its long path, and removes it. A link goes as itself or stays, with
// what it leads to, and `link_left` is then the first that stayed. The listing says which entries
// are links to folders, from the tag of their reparse point.
bool DeleteLongTree(const std::wstring& folder, DWORD attributes, DWORD reparse_tag,
                    std::wstring& link_left) {
  const auto keep = [&](const std::wstring& link) {
    if (link_left.empty()) link_left = link;
  };
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(reparse_tag)) {
    // Wine removes the empty folder that a link leads to, and leaves the link.
    DWORD names = 0;
    if (WhereItLeads(folder, FILE_FLAG_OPEN_REPARSE_POINT, names) != Leads::kToItself) {
      keep(folder);
      return false;
    }
    return RemoveDirectoryW(folder.c_str());
  }
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  const Search closer(search == INVALID_HANDLE_VALUE ? nullptr : search);
  for (bool found = closer != nullptr; found; found = FindNextFileW(search, &entry)) {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      DeleteLongTree(path, entry.dwFileAttributes, entry.dwReserved0, link_left);
    } else if (!DeleteLongFile(path)) {
      keep(path);
    }
  }
  return RemoveDirectoryW(folder.c_str());
}

// A long path as the player reads it.
std::string Shown(const std::wstring& path) {
  return ToAnsi(path.starts_with(LR"(\\?\UNC\)") ? L"\\" + path.substr(7)
                : path.starts_with(LR"(\\?\)")   ? path.substr(4)
                                                 : path);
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

std::wstring LongPath(const std::string& path) {
  std::wstring full = ToWide(FullPath(path));
  if (full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC)" + full.substr(1);
  const bool has_drive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\';
  return has_drive ? LR"(\\?\)" + full : full;
}

// Wine makes folders where Windows leaves no room for a name of eight and three letters.
bool MakeFolders(const std::string& path) {
  const std::string full = FullPath(path);
  if (CharacterCount(WithTrailingBackslash(full)) - 1 > kLongestFolderPath && !IsFolder(path)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  const int result = SHCreateDirectoryExA(nullptr, full.c_str(), nullptr);
  if (result == ERROR_SUCCESS || IsFolder(path)) return true;
  SetLastError(result);
  return false;
}

// A full disk keeps the file that was there: an install's DLL or Halvorn.exe.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t count) {
  return FillInPlaceOf(path, /*replace=*/true, [&](const std::string& temporary) {
    const Handle file = OwnHandle(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Made::kNothing;
    DWORD written = 0;
    const bool succeeded = WriteFile(file.get(), bytes, count, &written, nullptr);
    if (succeeded && written == count) return Made::kWhole;
    // A file takes all the bytes or the disk is full, which is how Wine reports one.
    if (succeeded) SetLastError(ERROR_DISK_FULL);
    return Made::kPart;
  });
}

bool MakeWholeFile(const std::string& path, const std::function<bool(const std::string&)>& make) {
  return FillInPlaceOf(path, /*replace=*/true, [&](const std::string& temporary) {
    if (make(temporary)) return Made::kWhole;
    return IsFile(temporary) ? Made::kPart : Made::kNothing;
  });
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

// A read-only target must lose that attribute to be replaced, but the attributes of a file that a
// link or a second name leads to are another's, and stay.
bool CopyOverFile(const std::string& source, const std::string& target) {
  if (HasAttribute(target, FILE_ATTRIBUTE_READONLY) && IsOnlyName(target)) MakeWritable(target);
  return CopyInPlaceOf(source, target, /*replace=*/true);
}

bool CopyToNewFile(const std::string& source, const std::string& target) {
  return CopyInPlaceOf(source, target, /*replace=*/false);
}

// Wine deletes the file that a link leads to, and leaves the link, so a spare file takes the name
// from it: in the folder of PartialWrites while one lives, else beside it. Where none can, the
// file is deleted as it is, and a link stays; so does one that is in use or read-only.
bool RemoveFile(const std::string& path) {
  if (IsFolder(path)) return false;
  const std::wstring name = LongPath(path);
  if (!partial_write_folder.empty() &&
      TakeNameAway(name, LongPath(partial_write_folder.substr(0, partial_write_folder.size() - 1)) +
                             L'\\')) {
    return true;
  }
  DWORD names = 0;
  return TakeNameAway(name, FolderOf(name)) ||
         (WhereItLeads(name, 0, names) == Leads::kToItself && DeleteFileW(name.c_str()));
}

bool PutInPlaceOf(HANDLE file, const std::string& path) {
  return MoveOpenFile(file, LongPath(path));
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()); }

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

Leads WhereItLeads(const std::wstring& path, DWORD flags, DWORD& names) {
  const Handle entry = OwnHandle(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  BY_HANDLE_FILE_INFORMATION information;
  if (!entry || !GetFileInformationByHandle(entry.get(), &information)) return Leads::kNowhere;
  names = information.nNumberOfLinks;
  const size_t cut = path.rfind(L'\\');
  std::wstring folder = path.substr(0, cut);
  // "\\?\C:" alone would be the drive itself.
  if (folder.ends_with(L':')) folder += L'\\';
  const Handle above = OpenToLocate(folder);
  if (cut == std::wstring::npos || !above) return Leads::kNowhere;
  const std::wstring place = FinalPath(above.get()) + path.substr(cut);
  const std::wstring found = FinalPath(entry.get());
  return CompareStringOrdinal(place.data(), place.size(), found.data(), found.size(), TRUE) ==
                 CSTR_EQUAL
             ? Leads::kToItself
             : Leads::kElsewhere;
}

}  // namespace

bool IsOnlyName(const std::string& path) {
  const std::wstring long_path = LongPath(path);
  const DWORD attributes = GetFileAttributesW(long_path.c_str());
  DWORD names = 0;
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         WhereItLeads(long_path, 0, names) == Leads::kToItself && names == 1;
}

bool IsLinkOrSecondName(const std::string& path) {
  DWORD names = 0;
  switch (WhereItLeads(LongPath(path), 0, names)) {
    case Leads::kNowhere: return false;
    case Leads::kToItself: return names > 1 && !IsFolder(path);
    case Leads::kElsewhere: return true;
  }
  return false;
}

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
    const size_t end = std::min(FindBackslash(relative, start), relative.size());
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

// Work folders lie inside the destination, so their files can reach beyond MAX_PATH characters
// where the destination itself does not.
bool DeleteTree(const std::string& folder, std::string& link_left) {
  const std::string inside = WithTrailingBackslash(folder);
  // With a trailing backslash, the name of a link would stand for its target.
  const std::wstring itself = LongPath(inside.substr(0, inside.size() - 1));
  const DWORD attributes = GetFileAttributesW(itself.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  // A tag that cannot be read is 0, which counts as a link's: better left than followed.
  WIN32_FIND_DATAW entry{};
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    HANDLE search = FindFirstFileW(itself.c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
  }
  std::wstring left;
  const bool deleted = DeleteLongTree(itself, attributes, entry.dwReserved0, left);
  if (!left.empty()) link_left = Shown(left);
  return deleted;
}

bool DeleteTree(const std::string& folder) {
  std::string link_left;
  return DeleteTree(folder, link_left);
}

PartialWrites::PartialWrites(std::string folder) : folder_(std::move(folder)) {
  partial_write_folder = WithTrailingBackslash(folder_);
}

PartialWrites::~PartialWrites() {
  partial_write_folder.clear();
  DeleteTree(folder_);
}

bool MakeNewFolder(const std::string& folder) {
  return GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES && MakeFolders(folder);
}

namespace {

bool IsFolderLink(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsLinkTag(entry.dwReserved0);
}

void FindLongFolderLinks(const std::wstring& folder, std::vector<std::string>& links) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  const Search closer(search == INVALID_HANDLE_VALUE ? nullptr : search);
  for (bool found = closer != nullptr; found; found = FindNextFileW(search, &entry)) {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L".." || !(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      continue;
    }
    const std::wstring path = folder + L"\\" + name;
    if (IsFolderLink(entry)) {
      links.push_back(Shown(path));
    } else {
      FindLongFolderLinks(path, links);
    }
  }
}

// A folder as a listing walks it: by its \\?\ path, in which Windows takes every name as it stands,
// so that a folder that ends in a dot or has a device's name is itself and no other; and as the
// caller spells it, for the reasons. Both end with a backslash.
struct ListedFolder {
  std::wstring wide;
  std::string shown;
};

ListedFolder FolderToList(std::string_view folder) {
  if (folder.empty()) return {};
  ListedFolder listed{LongPath(std::string(folder)), WithTrailingBackslash(folder)};
  if (!listed.wide.ends_with(L'\\')) listed.wide += L'\\';
  return listed;
}

ListedFolder Below(const ListedFolder& folder, const std::wstring& wide, const std::string& name) {
  return {folder.wide + wide + L'\\', folder.shown + name + '\\'};
}

// Calls visit(name, wide name, is_folder) for every entry of the folder that `pattern` matches but
// "." and "..". Returns false when Windows could not list them all, and `failure` then says so. A
// pattern that matches nothing is a whole listing of nothing, and so is a folder that does not
// exist.
bool ForEachEntry(const ListedFolder& folder, std::wstring_view pattern, auto visit,
                  std::string& failure) {
  const auto fail = [&] {
    failure = folder.shown.substr(0, folder.shown.size() - 1) + " cannot be listed";
    return false;
  };
  WIN32_FIND_DATAW entry;
  HANDLE first = FindFirstFileW((folder.wide + std::wstring(pattern)).c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || fail();
  }
  const Search search(first);
  do {
    const std::wstring wide = entry.cFileName;
    if (wide == L"." || wide == L"..") continue;
    visit(ToAnsi(wide), wide, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(search.get(), &entry));
  return GetLastError() == ERROR_NO_MORE_FILES || fail();
}

// Whether the folder is a link to a folder that holds one on the way to it, the root or one above
// it too, which a walk would list again inside itself, ever deeper. Only a link can close such a
// loop, and the first link met on the way is the one named.
bool LeadsBack(const std::string& root, const std::string& prefix, const std::string& name) {
  const std::string folder = root + prefix + name;
  if (!HasAttribute(folder, FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  std::string above = root;
  for (size_t start = 0;;) {
    if (LiesWithin(above, folder)) return true;
    const size_t end = FindBackslash(prefix, start);
    if (end == std::string::npos) return false;
    above = root + prefix.substr(0, end);
    start = end + 1;
  }
}

bool ListInto(const std::string& root, const ListedFolder& folder, const std::string& prefix,
              std::vector<std::string>& files, std::vector<std::string>& folders,
              std::string& failure) {
  bool whole = true;
  const auto visit = [&](const std::string& name, const std::wstring& wide, bool is_folder) {
    (is_folder ? folders : files).push_back(prefix + name);
    if (!is_folder || !whole) return;
    if (LeadsBack(root, prefix, name)) {
      failure = root + prefix + name + " is a link back to a folder that holds it";
      whole = false;
      return;
    }
    whole =
        ListInto(root, Below(folder, wide, name), prefix + name + "\\", files, folders, failure);
  };
  return ForEachEntry(folder, L"*", visit, failure) && whole;
}

constexpr char kDevicesName[] = "has the name of a device, which Windows opens instead";
constexpr char kLettersBeyondCodePage[] =
    "has letters in its name that are not in Windows' language for non-Unicode programs";

const char* WhyNotOpenable(std::string_view name) {
  if (name.find('?') != std::string_view::npos) return kLettersBeyondCodePage;
  if (name.ends_with('.') || name.ends_with(' ')) {
    return "ends in a dot or a space, which Windows leaves out of names";
  }
  return IsOpenableName(name) ? nullptr : kDevicesName;
}

}  // namespace

bool IsFolderLink(const std::string& path) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(LongPath(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsFolderLink(entry);
}

void FindFolderLinks(const std::string& folder, std::vector<std::string>& links) {
  const std::string inside = WithTrailingBackslash(folder);
  FindLongFolderLinks(LongPath(inside.substr(0, inside.size() - 1)), links);
}

bool FilesMatching(const std::string& pattern, std::vector<std::string>& files,
                   std::string& failure) {
  const size_t name = LastBackslash(pattern) + 1;
  const auto visit = [&](const std::string& found, const std::wstring& /*wide*/, bool is_folder) {
    if (!is_folder) files.push_back(found);
  };
  return ForEachEntry(FolderToList(std::string_view(pattern).substr(0, name)),
                      ToWide(std::string_view(pattern).substr(name)), visit, failure);
}

bool ListTree(const std::string& root, const std::string& prefix, std::vector<std::string>& files,
              std::vector<std::string>& folders, std::string& failure) {
  return ListInto(root, FolderToList(root + prefix), prefix, files, folders, failure);
}

std::string WhyUnopenable(const std::string& folder, const std::string& relative) {
  for (size_t start = 0; start < relative.size();) {
    const size_t end = std::min(FindBackslash(relative, start), relative.size());
    if (const char* why = WhyNotOpenable(std::string_view(relative).substr(start, end - start))) {
      return folder + relative.substr(0, end) + " " + why;
    }
    start = end + 1;
  }
  return "";
}

std::string WhyUnspelled(const std::string& path) {
  // No "?" is ever the second byte of a character, and the one of \\?\ is no name's.
  const size_t mark = path.find('?', path.starts_with(R"(\\?\)") ? 4 : 0);
  if (mark == std::string::npos) return "";
  return path.substr(0, FindBackslash(path, mark)) + " " + kLettersBeyondCodePage;
}

namespace {

// The first name of the path after a drive's letter that `why` has a reason against, and the
// reason, behind the path up to that name; empty when there is none.
std::string FirstNameRefused(const std::string& path, const char* (*why)(std::string_view name)) {
  // No "/" is ever the second byte of a character, nor ":", which ends a drive's letter.
  std::string typed = path;
  std::ranges::replace(typed, '/', '\\');
  for (size_t start = typed.size() >= 2 && typed[1] == ':' ? 2 : 0; start < typed.size();) {
    const size_t end = std::min(FindBackslash(typed, start), typed.size());
    const std::string_view name = std::string_view(typed).substr(start, end - start);
    const char* reason = name == "." || name == ".." ? nullptr : why(name);
    if (reason) return path.substr(0, end) + " " + reason;
    start = end + 1;
  }
  return "";
}

const char* WhyADevice(std::string_view name) {
  // AUX. is AUX, whose end the device's name leaves out anyway.
  while (name.ends_with('.') || name.ends_with(' ')) name.remove_suffix(1);
  return name.empty() || IsOpenableName(name) ? nullptr : kDevicesName;
}

}  // namespace

// A device's name in any folder is the device, and its full path names no folder; so that name is
// looked for as typed. Of the dots and spaces that end a name, Windows drops those at the end of
// the path and a dot at a folder's end, and keeps the others, which the full path then shows.
std::string WhyNotAsTyped(const std::string& path) {
  if (path.starts_with(R"(\\?\)") || path.starts_with(R"(\\.\)")) return "";
  if (std::string why = FirstNameRefused(path, WhyADevice); !why.empty()) return why;
  return FirstNameRefused(FullPath(path), WhyNotOpenable);
}

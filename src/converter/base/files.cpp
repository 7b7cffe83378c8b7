#include "converter/base/files.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <set>

#include "converter/base/code_page.h"
#include "converter/base/paths.h"

namespace texwain {
namespace {

// As open to other programs as a picture that is read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

Handle OwnHandle(HANDLE handle) {
  return {handle == INVALID_HANDLE_VALUE ? nullptr : handle, CloseHandle};
}

constexpr std::wstring_view kLongForm = LR"(\\?\)";
constexpr std::wstring_view kNativeForm = LR"(\??\)";

// Windows' file calls take \??\C:\textures for \\?\C:\textures, GetFullPathName for a folder ?? on
// the current drive.
std::wstring FullPath(std::wstring path) {
  if (path.starts_with(kNativeForm)) path[1] = L'\\';
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(GetFullPathNameW(path.c_str(), full.size(), full.data(), nullptr));
  return full;
}

std::wstring FullPath(const std::string& path) { return FullPath(ToWide(path)); }

constexpr std::wstring_view kDeviceForm = LR"(\\.\)";
constexpr std::wstring_view kNetworkForm = LR"(UNC\)";

// \\.\C:\textures and \\.\UNC\server\share name folders as \\?\ does; \\.\AUX is a device.
bool IsDevice(std::wstring_view full) {
  if (!full.starts_with(kDeviceForm)) return false;
  const std::wstring_view rest = full.substr(kDeviceForm.size());
  const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\';
  return !drive && !rest.starts_with(kNetworkForm);
}

// In this form a path is not cut at MAX_PATH characters, so a temporary name may be longer than
// the one that it stands in for. Empty for a device.
std::wstring LongPath(const std::string& path) {
  std::wstring full = FullPath(path);
  if (full.empty() || IsDevice(full)) return L"";
  if (full.starts_with(kLongForm)) return full;
  if (full.starts_with(kDeviceForm)) {
    full.erase(0, kDeviceForm.size());
  } else if (full.starts_with(LR"(\\)")) {
    full.replace(0, 2, kNetworkForm);
  }
  return full.insert(0, kLongForm);
}

// The path in the form that reaches it, for the calls that look at a file without making one.
std::wstring ReachingPath(const std::string& path) {
  std::wstring long_path = LongPath(path);
  return long_path.empty() ? ToWide(path) : long_path;
}

// The full path as the programs that take no more than kLongestPath write it.
std::wstring OrdinaryPath(const std::string& path) {
  std::wstring full = LongPath(path);
  if (full.empty()) return FullPath(path);
  full.erase(0, kLongForm.size());
  if (full.starts_with(kNetworkForm)) full.replace(0, kNetworkForm.size(), LR"(\\)");
  return full;
}

// The one path by which the file system knows what is open, wherever the links on the way led,
// without a backslash at its end.
std::wstring FinalPath(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  // Too small a buffer is answered with the size that it needs.
  while ((length = GetFinalPathNameByHandleW(handle, path.data(), path.size(), VOLUME_NAME_DOS)) >=
         path.size()) {
    path.resize(length);
  }
  path.resize(length);
  while (path.ends_with(L'\\')) path.pop_back();
  return path;
}

Handle OpenFolder(const std::wstring& folder) {
  return OwnHandle(CreateFileW(folder.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool IsSamePath(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), a.size(), b.data(), b.size(), TRUE) == CSTR_EQUAL;
}

// A file that has no other name and is where its path says: no link there leads elsewhere.
bool IsOnlyName(const std::string& path) {
  const std::wstring long_path = LongPath(path);
  if (long_path.empty()) return false;
  const size_t cut = long_path.rfind(L'\\');
  const Handle file = OwnHandle(CreateFileW(long_path.c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  const Handle folder = OpenFolder(long_path.substr(0, cut + 1));
  BY_HANDLE_FILE_INFORMATION information;
  if (!file || !folder || !GetFileInformationByHandle(file.get(), &information) ||
      information.nNumberOfLinks != 1) {
    return false;
  }
  return IsSamePath(FinalPath(file.get()), FinalPath(folder.get()) + long_path.substr(cut));
}

// Files copied off the game's CD are read-only, and are replaced all the same. One that is not
// replaced stays read-only. The attributes of a file that a link or a second name leads to are
// another's, and stay: Windows replaces that name as it is.
bool ReplaceReadOnly(const std::string& path, const std::function<bool()>& replace) {
  const std::wstring reaching = ReachingPath(path);
  const DWORD attributes = GetFileAttributesW(reaching.c_str());
  const bool read_only = attributes != INVALID_FILE_ATTRIBUTES &&
                         (attributes & FILE_ATTRIBUTE_READONLY) && IsOnlyName(path);
  if (read_only) SetFileAttributesW(reaching.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (replace()) return true;
  const DWORD error = GetLastError();
  if (read_only) SetFileAttributesW(reaching.c_str(), attributes);
  SetLastError(error);
  return false;
}

bool IsInUse(const std::string& path, DWORD error) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  // Windows says only that access is denied when a file that another program has open cannot be
  // replaced. Asking for the right to delete it tells.
  if (error != ERROR_ACCESS_DENIED) return false;
  const Handle file = OwnHandle(CreateFileW(ReachingPath(path).c_str(), DELETE, kShareAll, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file where a folder above the path should be. The path is not too long for Windows.
std::string FileInTheWayAbove(const std::string& path) {
  const std::wstring full = OrdinaryPath(path);
  for (size_t end = full.find(L'\\'); end != std::wstring::npos; end = full.find(L'\\', end + 1)) {
    if (end > 0 && IsFile(full.substr(0, end))) {
      return " (the file " + ToAnsi(full.substr(0, end)).text + " is in the way of its folder)";
    }
  }
  return "";
}

// The names that the converter gives its files while they are written, "~Halvorn Texwain 12-3.tmp",
// with the number of its process and a count; players give their files others.
constexpr std::wstring_view kTemporaryStart = L"~Halvorn Texwain ";
constexpr std::wstring_view kTemporaryEnd = L".tmp";

bool IsTemporaryName(std::wstring_view name) {
  if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd)) return false;
  name = name.substr(kTemporaryStart.size(),
                     name.size() - kTemporaryStart.size() - kTemporaryEnd.size());
  const size_t dash = name.find(L'-');
  const auto is_number = [](std::wstring_view digits) {
    return !digits.empty() && digits.find_first_not_of(L"0123456789") == std::wstring_view::npos;
  };
  return dash != std::wstring_view::npos && is_number(name.substr(0, dash)) &&
         is_number(name.substr(dash + 1));
}

void RemoveLeftovers(const std::wstring& folder);

// Makes the missing parents too. The error is that of the folder, or of the first one above it that
// could not be made either; ERROR_SUCCESS when it is there.
DWORD CreateFolders(const std::string& path) {
  if (path.empty() || path == "." || FolderExists(path)) return ERROR_SUCCESS;
  const DWORD above = CreateFolders(ParentFolder(path));
  if (CreateDirectoryW(LongPath(path).c_str(), nullptr)) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  return error == ERROR_PATH_NOT_FOUND && above != ERROR_SUCCESS ? above : error;
}

// Opening a file for writing empties it, so a write that fails, on a full disk say, would leave
// neither the old file nor a whole new one. The new one is made beside it under a name of its own,
// and takes the old one's place only once it is whole. Until then Windows holds it for deletion:
// should the program end first, it is gone.
class NewFile {
 public:
  explicit NewFile(const std::string& destination) : destination_(LongPath(destination)) {
    if (IsTooLongForWindows(destination) || destination_.empty()) {
      Failed(destination_.empty() ? ERROR_INVALID_NAME : ERROR_FILENAME_EXCED_RANGE);
      return;
    }
    const DWORD folder_error = CreateFolders(ParentFolder(destination));
    RemoveLeftovers(Folder());
    Make();
    // Its folder could not be made, which tells more, unless a file is in the folder's way.
    if (error_ == ERROR_PATH_NOT_FOUND && folder_error != ERROR_ALREADY_EXISTS &&
        folder_error != ERROR_SUCCESS) {
      error_ = folder_error;
    }
  }

  // Removes a name, never what a link or a second name there leads to: Wine would delete that,
  // and leave the link. An empty file takes the name, and is gone once it is closed. Windows
  // replaces no file that a program holds open, so one that another run still writes stays.
  static void RemoveName(const std::wstring& path) {
    NewFile empty(path);
    if (!empty.file_) return;
    if (empty.HoldForDeletion(false)) empty.Rename();
    empty.HoldForDeletion(true);
  }

  bool Write(ByteView bytes) {
    DWORD written = 0;
    if (!file_) return false;
    if (!WriteFile(file_.get(), bytes.data(), bytes.size(), &written, nullptr)) {
      return Failed(GetLastError());
    }
    // A file takes all the bytes or the disk is full, which is how Wine reports one.
    return written == bytes.size() || Failed(ERROR_DISK_FULL);
  }

  // False, with `source_failed`, when the source cannot be read.
  bool CopyFrom(const std::string& source, bool& source_failed) {
    const Handle from = OwnHandle(CreateFileW(ReachingPath(source).c_str(), GENERIC_READ, kShareAll,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    source_failed = !from;
    if (!from) return Failed(GetLastError());
    Bytes buffer(kCopyBufferBytes);
    for (DWORD read = 0; file_;) {
      if (!ReadFile(from.get(), buffer.data(), buffer.size(), &read, nullptr)) {
        source_failed = true;
        return Failed(GetLastError());
      }
      if (read == 0) return true;
      if (!Write({buffer.data(), read})) return false;
    }
    return false;
  }

  // Replaces the destination, in one step.
  bool TakeItsPlace() {
    if (!file_) return false;
    if (!HoldForDeletion(false)) return Failed(GetLastError());
    if (Rename()) {
      file_.reset();
      return true;
    }
    Failed(GetLastError());
    HoldForDeletion(true);
    return false;
  }

  // The error of the call that failed, for GetLastError() once the file is closed.
  DWORD Error() const { return error_; }

 private:
  static constexpr int kAttempts = 100;
  static constexpr size_t kCopyBufferBytes = 1 << 20;

  // For a name that is to go: it is longer than Windows takes, perhaps, and its folder is there.
  explicit NewFile(std::wstring destination) : destination_(std::move(destination)) { Make(); }

  std::wstring Folder() const { return destination_.substr(0, destination_.rfind(L'\\') + 1); }

  void Make() {
    const std::wstring program = std::to_wstring(GetCurrentProcessId());
    // A name is taken only where no file has it, so it is never a player's file.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const std::wstring name = Folder() + kTemporaryStart.data() + program + L"-" +
                                std::to_wstring(++made_) + kTemporaryEnd.data();
      file_ = OwnHandle(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file_) {
        if (!HoldForDeletion(true)) {
          Failed(GetLastError());
          file_.reset();
          DeleteFileW(name.c_str());
        }
        return;
      }
      // A name that another run holds for deletion is refused as if for want of rights.
      error_ = GetLastError();
      if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ACCESS_DENIED) return;
    }
  }

  // Puts the file in the destination's place, whatever file or link has that name.
  bool Rename() const {
    // Windows takes the native form of a path as it stands: \??\ for \\?\.
    std::wstring target = destination_;
    target[1] = L'?';
    Bytes buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = target.size() * sizeof(wchar_t);
    target.copy(rename->FileName, target.size());
    return SetFileInformationByHandle(file_.get(), FileRenameInfo, rename, buffer.size());
  }

  bool HoldForDeletion(bool hold) const {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = hold};
    return SetFileInformationByHandle(file_.get(), FileDispositionInfo, &disposition,
                                      sizeof disposition);
  }

  bool Failed(DWORD error) {
    error_ = error;
    return false;
  }

  // Numbers the temporary names of this run.
  static inline unsigned made_ = 0;
  std::wstring destination_;
  Handle file_{nullptr, CloseHandle};
  DWORD error_ = ERROR_SUCCESS;
};

// Windows deletes a temporary file when the program that writes it ends, but not when the power
// fails, nor in the moments before it is held for deletion and before it takes its place. Those
// left in a folder go before the first file is written there.
void RemoveLeftovers(const std::wstring& folder) {
  static std::set<std::wstring> cleared;
  if (!cleared.insert(folder).second) return;
  WIN32_FIND_DATAW entry;
  HANDLE first = FindFirstFileW((folder + kTemporaryStart.data() + L"*").c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return;
  const std::unique_ptr<void, decltype(&FindClose)> search(first, FindClose);
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTemporaryName(entry.cFileName)) {
      NewFile::RemoveName(folder + entry.cFileName);
    }
  } while (FindNextFileW(search.get(), &entry));
}

// Runs `fill` on a new file for the destination, and puts it in its place when it is whole.
bool FillInPlaceOf(const std::string& destination, const std::function<bool(NewFile&)>& fill) {
  DWORD error = ERROR_SUCCESS;
  {
    NewFile file(destination);
    if (fill(file) && file.TakeItsPlace()) return true;
    error = file.Error();
  }
  SetLastError(error);
  return false;
}

FolderListing ListMatches(const std::wstring& pattern) {
  FolderListing listing;
  WIN32_FIND_DATAW entry;
  HANDLE first = FindFirstFileW(pattern.c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) {
    listing.error = GetLastError();
    listing.listed = listing.error == ERROR_FILE_NOT_FOUND;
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
  listing.error = GetLastError();
  listing.listed = listing.error == ERROR_NO_MORE_FILES;
  return listing;
}

// ERROR_BAD_DEV_TYPE is Wine's answer for a server that is not there.
bool NamesNothing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME ||
         error == ERROR_BAD_DEV_TYPE;
}

// Windows' own words for an error that has none here, in English where Windows has them, after
// its number, which a player can look up.
std::string InWindowsWords(DWORD error) {
  if (error == ERROR_SUCCESS) return "";
  constexpr DWORD kFlags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  std::wstring words;
  constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  for (const LANGID language : {kEnglish, LANGID{LANG_NEUTRAL}}) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(kFlags, nullptr, error, language,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) continue;
    words.assign(text, length);
    LocalFree(text);
    break;
  }
  words.erase(words.find_last_not_of(L" .\r\n") + 1);
  if (!words.empty()) CharLowerBuffW(words.data(), 1);
  const std::string number = " (Windows error " + std::to_string(error);
  return words.empty() ? number + ")" : number + ": " + ToAnsi(words).text + ")";
}

std::string WhyDiskRefused(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return " (the disk is full)";
    case ERROR_ACCESS_DENIED: return " (Windows denies access to it)";
    case ERROR_WRITE_PROTECT: return " (the disk is write-protected)";
    default: return InWindowsWords(error);
  }
}

}  // namespace

bool IsTooLongForWindows(const std::string& path) {
  return OrdinaryPath(path).size() > kLongestPath;
}

std::string TooLongForWindows(const std::string& path) {
  return "its path is too long for Windows: " + std::to_string(OrdinaryPath(path).size()) +
         " characters, of which Windows takes " + std::to_string(kLongestPath);
}

std::string WhyRefused(const std::string& path, uint32_t error) {
  if (IsTooLongForWindows(path)) return " (" + TooLongForWindows(path) + ")";
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return WhyDiskRefused(error);
  if (IsInUse(path, error)) return " (another program is using it)";
  // Windows refuses to put a file in a folder's place with access denied, too.
  const DWORD attributes = GetFileAttributesW(ReachingPath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return " (a folder of that name is in the way)";
  }
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
    if (std::string above = FileInTheWayAbove(path); !above.empty()) return above;
  }
  // The error is that of the folder that Windows would not make, in a folder that the player may
  // not write, say. A file in an existing folder is denied access to itself.
  if (error == ERROR_ACCESS_DENIED && !FolderExists(ParentFolder(path))) {
    return " (Windows denies making its folder)";
  }
  return WhyDiskRefused(error);
}

std::string WhyNotListed(const std::string& folder, uint32_t error) {
  if (IsTooLongForWindows(folder)) return " (" + TooLongForWindows(folder) + ")";
  if (error == ERROR_SHARING_VIOLATION) return " (another program is using it)";
  return WhyDiskRefused(error);
}

std::string WhyCannotTake(const std::string& path) {
  if (IsTooLongForWindows(path)) return TooLongForWindows(path);
  const std::wstring full = FullPath(OrdinaryPath(path));
  if (IsDevice(full)) return "Windows takes the name for its device " + ToAnsi(full.substr(4)).text;
  if (GetFileAttributesW(ReachingPath(path).c_str()) != INVALID_FILE_ATTRIBUTES) return "";
  const DWORD error = GetLastError();
  if (NamesNothing(error)) return "there is no such file or folder";
  return "Windows cannot reach it" + WhyRefused(path, error);
}

// Judged as the programs that a player opens pictures with take the path, which is how the
// converter itself names its outputs: never in the \\?\ form, in which a name stands as it is.
std::string WhyWindowsCannotOpen(const std::string& folder, const std::string& name) {
  const std::wstring full = FullPath(OrdinaryPath(folder) + L"\\" + ToWide(name));
  if (IsDevice(full)) return "Windows takes the name for its device " + ToAnsi(full.substr(4)).text;
  if (full.substr(full.rfind(L'\\') + 1) == ToWide(name)) return "";
  return "Windows cannot open a name that ends in a dot or a space";
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(ReachingPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LoadFileBytes(const std::string& path, Bytes& bytes) {
  const Handle file = OwnHandle(CreateFileW(ReachingPath(path).c_str(), GENERIC_READ, kShareAll,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size)) return false;
  if (size.QuadPart > int64_t{bytes.max_size()}) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  bytes.resize(size.QuadPart);
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), bytes.size(), &read, nullptr)) return false;
  if (read == bytes.size()) return true;
  SetLastError(ERROR_HANDLE_EOF);  // It was cut shorter while it was read.
  return false;
}

bool WriteFileBytes(const std::string& path, ByteView bytes) {
  return FillInPlaceOf(path, [&](NewFile& file) { return file.Write(bytes); });
}

bool SaveFileBytes(const std::string& path, ByteView bytes) {
  return ReplaceReadOnly(path, [&] { return WriteFileBytes(path, bytes); });
}

bool CopyFileOver(const std::string& source, const std::string& destination, bool& source_failed) {
  source_failed = false;
  return ReplaceReadOnly(destination, [&] {
    return FillInPlaceOf(destination,
                         [&](NewFile& file) { return file.CopyFrom(source, source_failed); });
  });
}

// A folder that fits may hold names that do not, whose outputs are then refused one by one.
FolderListing ListFolder(const std::string& folder) {
  return ListMatches(ReachingPath(folder + "\\*"));
}

std::string PlainFolderPath(const std::string& folder) {
  const FolderListing match = ListMatches(ReachingPath(folder));
  if (match.subfolders.size() != 1 || !match.files.empty()) return folder;
  const AnsiText& name = match.subfolders.front();
  if (!name.fits ||
      (folder.size() <= kLongestPath && EqualsIgnoringCase(FileNameOf(folder), name.text))) {
    return folder;
  }
  const std::wstring full = OrdinaryPath(folder);
  const AnsiText above = ToAnsi(std::wstring_view(full).substr(0, full.rfind(L'\\') + 1));
  return above.fits ? above.text + name.text : folder;
}

std::wstring FolderPlace(const std::string& folder) {
  const std::wstring long_path = LongPath(folder);
  if (long_path.empty()) return L"";
  const Handle handle = OpenFolder(long_path);
  return handle ? FinalPath(handle.get()) : L"";
}

bool HoldsPlace(const std::wstring& folder_place, const std::wstring& place) {
  return !folder_place.empty() && place.size() >= folder_place.size() &&
         (place.size() == folder_place.size() || place[folder_place.size()] == L'\\') &&
         IsSamePath(std::wstring_view(place).substr(0, folder_place.size()), folder_place);
}

std::string ShownPlace(const std::wstring& place) {
  std::wstring shown = place;
  if (shown.starts_with(kLongForm)) shown.erase(0, kLongForm.size());
  if (shown.starts_with(kNetworkForm)) shown.replace(0, kNetworkForm.size(), LR"(\\)");
  return ToAnsi(shown).text;
}

std::string StoredFileName(const std::string& path) {
  const FolderListing matches = ListMatches(ReachingPath(path));
  return matches.files.empty() || !matches.files.front().fits ? "" : matches.files.front().text;
}

std::wstring ComparablePath(const std::string& path) {
  std::wstring wide = FullPath(path);
  if (wide.empty()) wide = ToWide(path);
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetLongPathNameW(wide.c_str(), buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) wide.assign(buffer, length);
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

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

using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

Handle OwnHandle(HANDLE handle) {
  return {handle == INVALID_HANDLE_VALUE ? nullptr : handle, CloseHandle};
}

std::wstring FullPath(const std::string& path) {
  const std::wstring wide = ToWide(path);
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), full.size(), full.data(), nullptr));
  return full;
}

// In this form a path is not cut at MAX_PATH characters, so a temporary name may be longer than
// the one that it stands in for. Empty for a device.
std::wstring LongPath(const std::string& path) {
  std::wstring full = FullPath(path);
  if (full.empty() || full.starts_with(LR"(\\.\)")) return L"";
  if (full.starts_with(LR"(\\?\)")) return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

// Opening a file for writing empties it, so a write that fails, on a full disk say, would leave
// neither the old file nor a whole new one. The new one is made beside it under a name of its own,
// and takes the old one's place only once it is whole. Until then Windows holds it for deletion:
// should the program end first, it is gone, and nothing of it is left to the next run.
class NewFile {
 public:
  explicit NewFile(const std::string& destination) : destination_(LongPath(destination)) {
    if (destination_.empty()) return;
    const std::wstring folder = destination_.substr(0, destination_.rfind(L'\\') + 1);
    const std::wstring program = std::to_wstring(GetCurrentProcessId());
    // A name is taken only where no file has it, so it is never a player's file.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const std::wstring name =
          folder + L"~Halvorn Texwain " + program + L"-" + std::to_wstring(++made_) + L".tmp";
      file_ = OwnHandle(CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file_) {
        if (!HoldForDeletion(true)) {
          file_.reset();
          DeleteFileW(name.c_str());
        }
        return;
      }
      // A name that another run holds for deletion is refused as if for want of rights.
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED) return;
    }
  }

  bool Write(ByteView bytes) const {
    DWORD written = 0;
    return file_ && WriteFile(file_.get(), bytes.data(), bytes.size(), &written, nullptr) &&
           written == bytes.size();
  }

  bool CopyFrom(const std::string& source) const {
    // As open to other programs as a picture that is read.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const Handle from = OwnHandle(CreateFileW(ToWide(source).c_str(), GENERIC_READ, kShareAll,
                                              nullptr, OPEN_EXISTING, 0, nullptr));
    Bytes buffer(kCopyBufferBytes);
    for (DWORD read = 0; from && file_;) {
      if (!ReadFile(from.get(), buffer.data(), buffer.size(), &read, nullptr)) return false;
      if (read == 0) return true;
      if (!Write({buffer.data(), read})) return false;
    }
    return false;
  }

  // Replaces the destination, in one step.
  bool TakeItsPlace() {
    if (!file_ || !HoldForDeletion(false)) return false;
    // Windows takes the native form of a path as it stands: \??\ for \\?\.
    std::wstring target = destination_;
    target[1] = L'?';
    Bytes buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->FileNameLength = target.size() * sizeof(wchar_t);
    target.copy(rename->FileName, target.size());
    if (SetFileInformationByHandle(file_.get(), FileRenameInfo, rename, buffer.size())) {
      file_.reset();
      return true;
    }
    HoldForDeletion(true);
    return false;
  }

 private:
  static constexpr int kAttempts = 100;
  static constexpr size_t kCopyBufferBytes = 1 << 20;

  bool HoldForDeletion(bool hold) const {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = hold};
    return SetFileInformationByHandle(file_.get(), FileDispositionInfo, &disposition,
                                      sizeof disposition);
  }

  // Numbers the temporary names of this run.
  static inline unsigned made_ = 0;
  std::wstring destination_;
  Handle file_{nullptr, CloseHandle};
};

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

bool NamesNothing(const std::string& path) {
  if (GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

std::string WhyWindowsCannotOpen(const std::string& folder, const std::string& name) {
  const std::wstring full = FullPath(folder + "\\" + name);
  if (full.starts_with(LR"(\\.\)")) {
    return "Windows takes the name for its device " + ToAnsi(full.substr(4)).text;
  }
  if (full.substr(full.rfind(L'\\') + 1) == ToWide(name)) return "";
  return "Windows cannot open a name that ends in a dot or a space";
}

bool FolderExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFolders(const std::string& path) {
  if (path.empty() || path == "." || FolderExists(path)) return;
  CreateFolders(ParentFolder(path));
  CreateDirectoryW(LongPath(path).c_str(), nullptr);
}

bool LoadFileBytes(const std::string& path, Bytes& bytes) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  const int64_t size = file.tellg();
  if (size < 0 || size > int64_t{bytes.max_size()}) return false;
  bytes.resize(size);
  return file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), size).good();
}

bool WriteFileBytes(const std::string& path, ByteView bytes) {
  NewFile file(path);
  return file.Write(bytes) && file.TakeItsPlace();
}

bool SaveFileBytes(const std::string& path, ByteView bytes) {
  return ReplaceReadOnly(path, [&] { return WriteFileBytes(path, bytes); });
}

bool CopyFileOver(const std::string& source, const std::string& destination) {
  return ReplaceReadOnly(destination, [&] {
    NewFile file(destination);
    return file.CopyFrom(source) && file.TakeItsPlace();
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

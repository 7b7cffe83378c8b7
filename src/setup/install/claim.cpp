#include "setup/install/claim.h"

#include <set>
#include <string_view>
#include <utility>

#include "host/file_errors.h"
#include "host/files.h"
#include "setup/install/destination.h"
#include "setup/install/paths.h"
#include "setup/install/state.h"

namespace {

// Whether a setup made the file: it holds the claim's text or the start of it, or it is empty and
// hidden, as a power cut may leave one that was being made.
bool IsClaim(const std::string& path, const Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return kClaimText.starts_with(text) && attributes != INVALID_FILE_ATTRIBUTES &&
         (!text.empty() || (attributes & FILE_ATTRIBUTE_HIDDEN));
}

// Others may read it while it is held, and nobody else may write it or take it. Windows deletes
// it when its handle is closed, which it does for a setup that was ended too. Its path may reach
// beyond MAX_PATH, so that it stops no destination that would have worked.
Handle OpenClaimFile(const std::string& path, DWORD disposition) {
  Handle file = OwnHandle(CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ, nullptr, disposition,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  // The text is only for the next setup to read; a claim that holds none is held all the same.
  DWORD written = 0;
  if (file) WriteFile(file.get(), kClaimText.data(), kClaimText.size(), &written, nullptr);
  return file;
}

// Reads what is there, by a handle that keeps everyone else out while it lives when `alone`.
Handle ReadClaim(const std::string& path, bool alone, Bytes& bytes) {
  const DWORD sharing = alone ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  Handle file = OwnHandle(CreateFileW(LongPath(path).c_str(), GENERIC_READ, sharing, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  bytes.resize(kClaimText.size() + 1);
  DWORD read = 0;
  if (!file || !ReadFile(file.get(), bytes.data(), bytes.size(), &read, nullptr)) read = 0;
  bytes.resize(read);
  return file;
}

// The claim of a setup that another holds is in use, and readable; one that an ended setup left,
// which nobody holds, is taken over. Everything else is somebody's file, which stays as it is.
Handle TakeClaimFile(const InstallState& state, const std::string& destination) {
  const std::string path = destination + kClaimFile;
  if (Handle lock = OpenClaimFile(path, CREATE_NEW)) return lock;
  const DWORD error = GetLastError();
  const auto fail = [&](const std::string& why) {
    state.LogError(why);
    return nullptr;
  };
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return fail("Could not write in " + destination + WhyRefused(path, error));
  }
  if (IsFolder(path)) return fail("Could not write " + path + WhyRefused(path, error));
  const std::string in_the_way = "Could not write " + path + " (a file of that name is in the way)";
  Bytes bytes;
  if (!ReadClaim(path, /*alone=*/true, bytes)) {
    const DWORD refused = GetLastError();
    // Another setup that held it has just let it go.
    if (refused == ERROR_FILE_NOT_FOUND) return TakeClaimFile(state, destination);
    if (refused != ERROR_SHARING_VIOLATION) {
      return fail("Could not write " + path + WhyRefused(path, refused));
    }
    if (!ReadClaim(path, /*alone=*/false, bytes)) {
      return fail("Could not write " + path + " (another program is using it)");
    }
    if (!IsClaim(path, bytes)) return fail(in_the_way);
    return fail("Another setup is installing Halvorn in " + destination +
                ". Wait until it has finished, or choose another folder.");
  }
  if (!IsClaim(path, bytes)) return fail(in_the_way);
  if (Handle lock = OpenClaimFile(path, CREATE_ALWAYS)) return lock;
  return fail("Could not write " + path + WhyRefused(path, GetLastError()));
}

// Deleting a work folder that an ended run left fails for a reason that the player can act on.
std::string WhyNotDeleted(const std::string& work) {
  return IsFolderLink(work) ? "it is a link, which Windows did not remove"
                            : "a program may be using a file in it";
}

// A run that was ended leaves its work folder, which holds a game in the installer's case. What is
// in it can be stale, and a link there would lead the work elsewhere, so nothing of it is used: a
// folder that this run needs and cannot delete whole stops it. The unpacked game is not needed on
// the road from a game folder, and one that stays does no harm there, nor does a file of that name.
// Nor does a file where the written files wait: they are then written beside their places.
bool RemoveLeftovers(const InstallState& state, const std::string& destination) {
  const bool unpacks = IsFile(FullPath(state.options.source));
  for (const char* name : kWorkFolders) {
    const std::string work = destination + name;
    const bool needed = std::string_view(name) != kUnpackFolder || unpacks;
    if (GetFileAttributesA(work.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    if (IsFile(work)) {
      if (needed && std::string_view(name) != kWriteFolder) {
        return state.Fail("Could not create " + work + WhyNoFolder(work, 0));
      }
      continue;
    }
    if (DeleteTree(work)) continue;
    if (!needed) {
      state.LogError("Could not delete " + work +
                     ", which an earlier setup left: " + WhyNotDeleted(work) + ".");
    } else {
      return state.Fail("Could not delete " + work +
                        ", which the install makes anew: " + WhyNotDeleted(work) + ".");
    }
  }
  return true;
}

struct GameFolder {
  std::string path;
  const char* name;
};

std::vector<GameFolder> GameFolders(const InstallState& state) {
  std::vector<GameFolder> folders;
  if (IsFolder(state.options.source)) {
    folders.push_back({FullFolder(state.options.source), "Rainbow Six folder"});
  }
  if (!state.options.eagle_watch_folder.empty()) {
    folders.push_back({FullFolder(state.options.eagle_watch_folder), "Eagle Watch folder"});
  }
  return folders;
}

}  // namespace

bool DestinationClaim::Take(const InstallState& state, const std::string& destination) {
  if (lock_ && destination_ == destination) return true;
  Handle lock = TakeClaimFile(state, destination);
  if (!lock || !RemoveLeftovers(state, destination)) return false;
  const std::string writes = destination + kWriteFolder;
  if (!IsFile(writes)) {
    if (!MakeNewFolder(writes)) {
      return state.Fail("Could not create " + writes + WhyNoFolder(writes, GetLastError()));
    }
    writes_.emplace(writes);
  }
  lock_ = std::move(lock);
  destination_ = destination;
  return true;
}

bool LandsInside(const InstallState& state, const std::string& destination,
                 const std::string& folder, const std::vector<std::string>& relative) {
  const std::vector<GameFolder> game_folders = GameFolders(state);
  // The files of one folder land where it leads; a link in the file's own place is replaced, not
  // written through.
  std::set<std::string> admitted;
  for (const std::string& file : relative) {
    const std::string path = folder + file;
    const std::string parent = FolderOf(path);
    if (admitted.contains(parent)) continue;
    if (!LiesWithin(parent, destination)) {
      return state.Fail(path + " leads outside " + destination +
                        ", which the install must not write to.");
    }
    for (const auto& [game, name] : game_folders) {
      if (LiesWithin(parent, game)) {
        return state.Fail(path + " leads into the " + name +
                          ", which the install must not change.");
      }
    }
    admitted.insert(parent);
  }
  return true;
}

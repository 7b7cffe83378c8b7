#include "setup/install/claim.h"

#include <set>
#include <string_view>
#include <utility>

#include "host/files.h"
#include "setup/install/destination.h"
#include "setup/install/paths.h"
#include "setup/install/state.h"

namespace {

// Open with no sharing, nobody else opens it; it goes when its handle is closed, which Windows does
// for a setup that was ended too. Its name is shorter than a work folder's, and its path may reach
// beyond MAX_PATH, so that it stops no destination that would have worked.
Handle OpenClaimFile(const std::string& path) {
  return OwnHandle(CreateFileW(LongPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                               nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

// A run that was ended leaves its work folder, which holds a game in the installer's case. What is
// in it can be stale, and a link there would lead the work elsewhere, so nothing of it is used: a
// folder that this run needs and cannot delete whole stops it. The unpacked game is not needed on
// the road from a game folder, and one that stays does no harm there.
bool RemoveLeftovers(const InstallState& state, const std::string& destination) {
  const bool unpacks = IsFile(FullPath(state.options.source));
  for (const char* name : kWorkFolders) {
    const std::string work = destination + name;
    if (GetFileAttributesA(work.c_str()) == INVALID_FILE_ATTRIBUTES || DeleteTree(work)) continue;
    if (std::string_view(name) == kUnpackFolder && !unpacks) {
      state.LogError("Could not delete " + work +
                     ", which an earlier setup left: a program may be using a file in it.");
    } else {
      return state.Fail("Could not delete " + work +
                        ", which the install makes anew: a program may be using a file in it.");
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
  const std::string path = destination + kClaimFile;
  Handle lock = OpenClaimFile(path);
  if (!lock) {
    return state.Fail(GetLastError() == ERROR_SHARING_VIOLATION
                          ? "Another setup is installing Halvorn in " + destination +
                                ". Wait until it has finished, or choose another folder."
                          : "Could not write " + path);
  }
  if (!RemoveLeftovers(state, destination)) return false;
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

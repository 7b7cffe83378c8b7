#include "setup/install/claim.h"

#include <set>
#include <string_view>
#include <utility>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "setup/install/destination.h"
#include "setup/install/paths.h"
#include "setup/install/state.h"

namespace {

// Whether a setup made the file: it holds the claim's text or the start of it, or, hidden, as
// much nothing as the text is long, as a power cut may leave one that was being made.
bool IsClaim(DWORD attributes, const Bytes& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const bool hidden = attributes & FILE_ATTRIBUTE_HIDDEN;
  if (!text.empty() && kClaimText.starts_with(text)) return true;
  return hidden && text.size() <= kClaimText.size() &&
         text.find_first_not_of('\0') == std::string_view::npos;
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

// The names that a claim is made under before it takes its place.
constexpr int kMostSpareClaims = 100;

// A claim made under a name of its own, and put in the place of what has the claim's name in one
// step: a link there is replaced as itself, never followed, and what it leads to stays. `error`
// says why there is none.
Handle ReplaceWithClaim(const std::string& path, DWORD& error) {
  for (int count = 0; count < kMostSpareClaims; ++count) {
    Handle lock = OpenClaimFile(path + "~" + std::to_string(count), CREATE_NEW);
    error = GetLastError();
    if (!lock && error == ERROR_FILE_EXISTS) continue;
    if (lock && PutInPlaceOf(lock.get(), path)) return lock;
    if (lock) error = GetLastError();
    return nullptr;
  }
  return nullptr;
}

// Reads what is there, by a handle that keeps everyone else out while it lives when `alone`.
bool ReadClaim(const std::string& path, bool alone, Bytes& bytes) {
  const DWORD sharing = alone ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const Handle file = OwnHandle(CreateFileW(LongPath(path).c_str(), GENERIC_READ, sharing, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
  bytes.resize(kClaimText.size() + 1);
  DWORD read = 0;
  if (!file || !ReadFile(file.get(), bytes.data(), bytes.size(), &read, nullptr)) read = 0;
  bytes.resize(read);
  return file != nullptr;
}

// What has the claim's name where no new claim can be made.
enum class AtTheClaim {
  kNoName,      // Windows makes no file in the destination
  kSetupsName,  // a claim that a setup left, or a link or a second name, whatever it leads to
  kHeldClaim,   // another setup's
  kHeld,        // a file that another program holds
  kFolder,
  kSomebodysFile,
  kUnreadable,  // `error` says why
};

// `error` is the one of the claim that could not be made, and then of what failed.
AtTheClaim WhatHasTheClaimsName(const std::string& path, DWORD& error) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A link that leads nowhere has a name that nothing shows, as has a claim just let go.
    const bool named = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return named ? AtTheClaim::kSetupsName : AtTheClaim::kNoName;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return AtTheClaim::kFolder;
  if (IsLinkOrSecondName(path)) return AtTheClaim::kSetupsName;
  Bytes bytes;
  if (ReadClaim(path, /*alone=*/true, bytes)) {
    return IsClaim(attributes, bytes) ? AtTheClaim::kSetupsName : AtTheClaim::kSomebodysFile;
  }
  error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return AtTheClaim::kSetupsName;
  if (error != ERROR_SHARING_VIOLATION) return AtTheClaim::kUnreadable;
  if (!ReadClaim(path, /*alone=*/false, bytes)) return AtTheClaim::kHeld;
  return IsClaim(attributes, bytes) ? AtTheClaim::kHeldClaim : AtTheClaim::kSomebodysFile;
}

// The claim of a setup that another holds is in use, and readable; one that an ended setup left,
// which nobody holds, is taken over, and so is the name from a link. Everything else is
// somebody's file, which stays as it is.
Handle TakeClaimFile(const InstallState& state, const std::string& destination) {
  const std::string path = destination + kClaimFile;
  if (Handle lock = OpenClaimFile(path, CREATE_NEW)) return lock;
  DWORD error = GetLastError();
  const auto fail = [&](const std::string& why) {
    state.LogError(why);
    return nullptr;
  };
  switch (WhatHasTheClaimsName(path, error)) {
    case AtTheClaim::kNoName:
      return fail("Could not write in " + destination + WhyRefused(path, error));
    case AtTheClaim::kSetupsName:
      if (Handle lock = ReplaceWithClaim(path, error)) return lock;
      return fail("Could not write " + path + WhyRefused(path, error));
    case AtTheClaim::kHeldClaim:
      return fail("Another setup is installing Halvorn in " + destination +
                  ". Wait until it has finished, or choose another folder.");
    case AtTheClaim::kHeld:
      return fail("Could not write " + path + " (another program is using it)");
    case AtTheClaim::kSomebodysFile:
      return fail("Could not write " + path + " (a file of that name is in the way)");
    case AtTheClaim::kFolder:
    case AtTheClaim::kUnreadable: return fail("Could not write " + path + WhyRefused(path, error));
  }
  return nullptr;
}

// Deleting a work folder that an ended run left fails for a reason that the player can act on.
std::string WhyNotDeleted(const std::string& work, const std::string& link_left) {
  if (link_left.empty()) return "a program may be using a file in it";
  if (ToLower(link_left) == ToLower(work)) return "it is a link, which Windows did not remove";
  return link_left + " is a link, which Windows did not remove";
}

// A run that was ended leaves its work folder, which holds a game in the installer's case. What is
// in it can be stale, and a link there would lead the work elsewhere, so nothing of it is used: a
// folder that this run needs and cannot delete whole stops it. The unpacked game is not needed on
// the road from a game folder, and one that stays does no harm there, nor does a file of that name.
// Nor does a file or a link where the written files wait: they are then written beside their
// places. The names are the setup's own: a link to a file or to nothing there goes as itself.
bool RemoveLeftovers(const InstallState& state, const std::string& destination) {
  const bool unpacks = IsFile(FullPath(state.options.source));
  for (const char* name : kWorkFolders) {
    const std::string work = destination + name;
    const bool writes = std::string_view(name) == kWriteFolder;
    const bool needed = std::string_view(name) != kUnpackFolder || unpacks;
    // A link that leads nowhere has a name that nothing shows.
    const bool shown = GetFileAttributesA(work.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!shown || (!IsFolder(work) && IsLinkOrSecondName(work))) RemoveFile(work);
    if (GetFileAttributesA(work.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    if (IsFile(work)) {
      if (needed && !writes) {
        return state.Fail("Could not create " + work + WhyNoFolder(work, 0));
      }
      continue;
    }
    std::string link_left;
    if (DeleteTree(work, link_left)) continue;
    const std::string why = WhyNotDeleted(work, link_left);
    if (!needed || (writes && IsFolderLink(work))) {
      state.LogError("Could not delete " + work + ", which an earlier setup left: " + why + ".");
    } else {
      return state.Fail("Could not delete " + work + ", which the install makes anew: " + why +
                        ".");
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
  // What RemoveLeftovers let stay there is somebody's file or a link.
  const std::string writes = destination + kWriteFolder;
  if (GetFileAttributesA(writes.c_str()) == INVALID_FILE_ATTRIBUTES) {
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

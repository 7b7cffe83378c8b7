#include "setup/install/destination.h"

#include <span>
#include <vector>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "setup/install/claim.h"
#include "setup/install/game_files.h"
#include "setup/install/paths.h"

namespace {

// Folders of the destination that the install fills, and the work folders, which it deletes. The
// music folder is found in any letter case, as its renaming finds it.
constexpr const char* kFilledFolders[] = {"data", "music", "mpack", "mods"};

bool LiesOutside(const InstallState& state, const std::string& destination,
                 const std::string& source, const std::string& name) {
  using Folders = std::span<const char* const>;
  for (const Folders changed_folders : {Folders(kFilledFolders), Folders(kWorkFolders)}) {
    for (const char* changed : changed_folders) {
      if (LiesWithin(source, destination + changed)) {
        return state.Fail(name + " cannot be inside " + destination + changed +
                          ", which the install changes.");
      }
    }
  }
  return true;
}

}  // namespace

bool KeepsOutOf(const InstallState& state, const std::string& destination,
                const std::string& folder, const std::string& name) {
  if (LiesWithin(destination, folder)) {
    return state.Fail(LiesWithin(folder, destination)
                          ? "The destination must be a different folder from the " + name + "."
                          : "The destination cannot be inside the " + name + ".");
  }
  // A link there, or at any depth below, would lead the files into the folder. A work folder is
  // never used as it is found.
  for (const char* filled : kFilledFolders) {
    std::vector<std::string> ways_in = {destination + filled};
    FindFolderLinks(destination + filled, ways_in);
    for (const std::string& way_in : ways_in) {
      if (LiesWithin(way_in, folder)) {
        return state.Fail(way_in + " leads into the " + name +
                          ", which the install must not change.");
      }
    }
  }
  return true;
}

bool SparesEagleWatchFolder(const InstallState& state, const std::string& destination) {
  return KeepsOutOf(state, destination, state.options.eagle_watch_folder, "Eagle Watch folder");
}

bool SparesSources(const InstallState& state, const std::string& destination) {
  const SetupOptions& options = state.options;
  if (options.destination.empty()) return true;
  const bool is_installer = IsFile(FullPath(options.source));
  return LiesOutside(state, destination, options.source,
                     is_installer ? "The GOG installer" : "The Rainbow Six folder") &&
         LiesOutside(state, destination, options.eagle_watch_folder, "The Eagle Watch folder");
}

bool EnsureDestination(const InstallState& state, const std::string& destination) {
  // A folder has many spellings and a game many copies, so the last word goes by what is in it.
  if (IsFile(destination + "RainbowSix.exe") || IsEagleWatchCd(destination)) {
    return state.Fail("The destination holds a copy of the game. Choose another folder.");
  }
  if (IsFolder(destination)) return state.claim.Take(state, destination);
  if (!state.options.console && !NamesFolder(state.options.default_destination, destination)) {
    return state.Fail("The folder " + destination +
                      " does not exist. Choose an existing folder (Browse can make a new one).");
  }
  if (!MakeFolders(destination)) {
    return state.Fail("Could not create " + destination + WhyNoFolder(destination, GetLastError()));
  }
  state.Log("Created " + destination);
  return state.claim.Take(state, destination);
}

#include "setup/install/destination.h"

#include "host/files.h"
#include "setup/install/game_files.h"
#include "setup/install/paths.h"

bool SparesEagleWatchFolder(const InstallState& state, const std::string& destination) {
  if (!NamesFolder(state.options.eagle_watch_folder, destination)) return true;
  return state.Fail("The destination must be a different folder from the Eagle Watch folder.");
}

bool EnsureDestination(const InstallState& state, const std::string& destination) {
  // A folder has many spellings and a game many copies, so the last word goes by what is in it.
  if (IsFile(destination + "RainbowSix.exe") || IsEagleWatchCd(destination)) {
    return state.Fail("The destination holds a copy of the game. Choose another folder.");
  }
  if (IsFolder(destination)) return true;
  if (!state.options.console && !NamesFolder(state.options.default_destination, destination)) {
    return state.Fail("The folder " + destination +
                      " does not exist. Choose an existing folder (Browse can make a new one).");
  }
  if (!MakeFolders(destination)) return state.Fail("Could not create " + destination);
  state.Log("Created " + destination);
  return true;
}

// An installer is unpacked into a work folder inside the destination, which is where there is known
// to be room. From there on it is a Rainbow Six folder like any other.
#include "setup/install/install.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "setup/gog/gog_installer.h"
#include "setup/install/destination.h"
#include "setup/install/destination_length.h"
#include "setup/install/file_lists.h"
#include "setup/install/install_game.h"
#include "setup/install/paths.h"

namespace {

// A reason may end in a question of its own.
std::string InstallerFailure(const std::string& reason) {
  return "The GOG installer could not be read: " + reason + (reason.ends_with('?') ? "" : ".");
}

bool UnpackAndInstall(InstallState state, const std::string& installer, const std::string& work) {
  // The claim on the destination removed what an earlier run left.
  if (!MakeNewFolder(work)) {
    return state.Fail("Could not create " + work + WhyNoFolder(work, GetLastError()));
  }
  const ScopedWorkFolder cleanup(work);

  state.Log("Unpacking the game's files from " + installer + " ...");
  std::string error;
  if (!UnpackGogInstaller(installer, work, state.host.progress, error)) {
    return state.Fail(InstallerFailure(error));
  }
  state.Log("  Unpacked.");
  state.options.source = work;
  return InstallGame(state);
}

bool InstallFromInstaller(const InstallState& state, const std::string& installer) {
  if (state.options.destination.empty()) {
    return state.Fail("Choose the folder to install Halvorn in.");
  }
  if (std::string unknown; !IsInnoInstaller(installer, &unknown)) {
    return state.Fail(unknown.empty() ? installer +
                                            " is not the GOG installer of Rainbow Six. Choose the "
                                            "installer, or your Rainbow Six folder."
                                      : InstallerFailure(unknown));
  }
  const std::string destination = FullFolder(state.options.destination);
  if (!SparesEagleWatchFolder(state, destination) ||
      !LeavesRoomForTheFiles(state, destination, /*unpacks=*/true)) {
    return false;
  }
  // The destination is made for the unpacked files, before the game in them can be checked. An
  // install that those checks refuse leaves no folder that it made.
  const bool existed = IsFolder(destination);
  if (!EnsureDestination(state, destination)) return false;
  if (UnpackAndInstall(state, installer, destination + kUnpackFolder)) return true;
  if (!existed) {
    state.claim.Release();
    RemoveEmptyFolder(destination);
  }
  return false;
}

bool CheckLanguage(const InstallState& state) {
  const std::string& language = state.options.language;
  if (!state.options.install_eagle_watch || language.empty()) return true;
  return std::ranges::count(LanguageNames, language) > 0 ||
         state.Fail("Eagle Watch's language must be english, french or german.");
}

// A name with a letter that the code page lacks reaches the install with "?" in its place, and
// would be called missing. And a destination is made as the player typed it, or not at all: a
// folder that Windows would make under another name, or a device that it would open in its place,
// is refused before the first folder is made.
bool FoldersAreSpelled(const InstallState& state) {
  const SetupOptions& options = state.options;
  const bool is_installer = ToLower(options.source).ends_with(".exe");
  const std::pair<const std::string&, const char*> folders[] = {
      {options.source, is_installer ? "The GOG installer" : "The Rainbow Six folder"},
      {options.destination, "The destination"}};
  for (const auto& [path, what] : folders) {
    const std::string why = WhyUnspelled(path);
    if (!why.empty()) return state.Fail(std::string(what) + " cannot be used: " + why + ".");
  }
  const std::string why = WhyNotAsTyped(options.destination);
  return why.empty() || state.Fail("The destination cannot be used: " + why + ".");
}

bool InstallFromSource(const InstallState& state) {
  const std::string source = FullPath(state.options.source);
  if (!SparesSources(state, FullFolder(state.options.destination))) return false;
  return IsFile(source) ? InstallFromInstaller(state, source) : InstallGame(state);
}

}  // namespace

bool RunInstall(const SetupOptions& options, const SetupHost& host) {
  DestinationClaim claim;
  const InstallState state{options, host, claim};
  try {
    return CheckLanguage(state) && FoldersAreSpelled(state) && InstallFromSource(state);
  } catch (const std::exception& error) {
    // Short of a faulty template in the emitter, only the containers throw. On the way here their
    // memory was freed and the work folders went.
    return state.Fail(
        std::string("The install stopped: there is not enough memory, or a file is too large (") +
        error.what() + ").");
  }
}

// The original plays its music from the CD's audio tracks; Halvorn plays files from a folder. A
// copy of the game that brings no such files gets a note on where to put them.
#include <set>
#include <string_view>
#include <vector>

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "setup/install/claim.h"
#include "setup/install/copy_steps.h"
#include "setup/install/paths.h"

namespace {

constexpr char kNoteName[] = "PUT MUSIC TRACKS HERE.txt";
constexpr std::string_view kNote =
    "Put the Rainbow Six soundtrack in this folder to hear it in the game.\r\n"
    "\r\n"
    "Name the files after the CD's audio tracks: Track02.ogg, Track03.ogg and so on\r\n"
    "(track 1 of the CD is the game's data). .ogg, .mp3, .flac and .wav all work.\r\n";

void LowerCaseMusicFolder(const InstallState& state, const std::string& destination) {
  const std::string name = OnDiskName(destination + "music");
  if (name.empty() || name == "music" || !IsFolder(destination + name)) return;
  // A link keeps its name: Wine would move the folder that it leads to in its place.
  if (IsFolderLink(destination + name)) return;
  // Not every file system takes a new name that differs only in its letter case.
  const std::string detour = destination + "music.renaming";
  if (RenameFile(destination + name, detour) && RenameFile(detour, destination + "music")) {
    state.Log("  the " + name + " folder is now called music");
  }
}

// A file of that name is no music either.
bool ListMusic(const InstallState& state, const std::string& from, std::vector<std::string>& files,
               std::vector<std::string>& folders) {
  std::string failure;
  return !IsFolder(from) || ListTree(from, "", files, folders, failure) ||
         state.Fail("Could not read the music: " + failure + ".");
}

// Every folder and file that the step may write, relative to the destination.
std::vector<std::string> Targets(const std::vector<std::string>& files,
                                 const std::vector<std::string>& folders) {
  std::vector<std::string> targets = {"music\\"};
  for (const std::string& folder : folders) targets.push_back("music\\" + folder + "\\");
  for (const std::string& file : files) targets.push_back("music\\" + file);
  return targets;
}

}  // namespace

bool CheckMusic(const InstallState& state, const std::string& source,
                const std::string& destination) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  return ListMusic(state, source + "MUSIC\\", files, folders) &&
         LandsInside(state, destination, destination, Targets(files, folders));
}

bool CopyMusic(const InstallState& state, const std::string& source,
               const std::string& destination) {
  state.Log("Copying music ...");
  const std::string from = source + "MUSIC\\";
  const std::string to = destination + "music\\";
  std::vector<std::string> files;
  std::vector<std::string> folders;
  if (!ListMusic(state, from, files, folders)) return false;
  if (!LandsInside(state, destination, destination, Targets(files, folders))) return false;
  LowerCaseMusicFolder(state, destination);
  MakeFolders(to);

  if (files.empty()) {
    WriteWholeFile(to + kNoteName, kNote.data(), kNote.size());
    state.Log("  no music in the source: made an empty music folder.");
    return true;
  }

  // A name that Windows would change must not make a folder of another name. A folder longer than
  // Windows makes one is neither made nor filled, even where another program made it: it is named
  // once, as one that cannot be made is, and none of its files.
  std::set<std::string> unmade;
  for (const std::string& folder : folders) {
    if (unmade.contains(FolderOf(folder))) {
      unmade.insert(folder + "\\");
    } else if (WhyUnopenable(from, folder).empty() &&
               (CharacterCount(to + folder) > kLongestFolderPath || !MakeFolders(to + folder))) {
      state.LogError("  could not create music\\" + folder +
                     WhyNoFolder(to + folder, GetLastError()));
      unmade.insert(folder + "\\");
    }
  }
  int copied = 0;
  for (const std::string& file : files) {
    if (unmade.contains(FolderOf(file))) continue;
    const std::string why = WhyUnopenable("music\\", file);
    if (why.empty() && CopyOverFile(from + file, to + file)) {
      ++copied;
    } else {
      state.LogError("  could not copy music\\" + file +
                     (why.empty() ? WhyCopyFailed(from + file, to + file) : " (" + why + ")"));
    }
  }
  state.Log("  " + Counted(copied, "music file") + " copied.");
  RemoveFile(to + kNoteName);
  return true;
}

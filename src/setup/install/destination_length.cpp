#include "setup/install/destination_length.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "recompiler/recompile.h"
#include "setup/install/destination.h"
#include "setup/install/file_lists.h"
#include "setup/install/paths.h"

namespace {

// The room that the longest names leave for the destination. Windows' calls, which the setup
// makes, count a path in characters. The game and its runtime are programs of the code page that
// hold a path in MAX_PATH bytes of it, so what they open must fit in bytes as well; the names that
// follow the destination are all of one byte.
class Room {
 public:
  // `path` is relative to the destination.
  void File(std::string_view path) {
    Take(left.characters, kLongestFilePath, path.size());
    const size_t folder_end = path.rfind('\\');
    if (folder_end != std::string_view::npos) Folder(path.substr(0, folder_end));
  }
  // A file that the game or its runtime opens too.
  void GameFile(std::string_view path) {
    File(path);
    Take(left.bytes, kLongestFilePath, path.size());
  }
  void Folder(std::string_view path) { Take(left.characters, kLongestFolderPath, path.size()); }
  void Files(const std::string& folder, FileList list, bool opened_by_game) {
    for (const std::string_view entry : list) {
      const std::string path = folder + std::string(WithoutMark(entry));
      opened_by_game ? GameFile(path) : File(path);
    }
  }

  DestinationRoom left = {kLongestFilePath, kLongestFilePath};

 private:
  static void Take(size_t& left, size_t longest, size_t length) {
    left = std::min(left, longest - length);
  }
};

}  // namespace

DestinationRoom LongestDestination(const InstallState& state, bool unpacks) {
  Room room;
  const std::string recompile = std::string(rc::kRecompileFolder) + "\\";
  for (const char* name : rc::kRecompileFileNames) room.File(recompile + name);
  room.File(std::string(kWriteFolder) + "\\" + kLongestPartialWrite);
  for (const char* name : rc::kLibraryNames) room.GameFile(name);
  room.GameFile(state.host.runtime_name);
  room.GameFile("data\\Constants.txt");
  room.File("music\\PUT MUSIC TRACKS HERE.txt");
  room.Folder("data\\shell\\general");
  room.Files("data\\", GameFileList, /*opened_by_game=*/true);
  if (state.options.install_eagle_watch) {
    room.Files("mpack\\", EagleWatchFileList, /*opened_by_game=*/true);
    room.File("Eagle Watch.lnk");
  }
  if (unpacks) {
    // Any of the lists' files may be in the installer, which writes them directly.
    const std::string unpacked = std::string(kUnpackFolder) + "\\";
    room.Files(unpacked + "data\\", GameFileList, /*opened_by_game=*/false);
    room.Files(unpacked + "data\\", EagleWatchFileList, /*opened_by_game=*/false);
    for (const char* name : {"RainbowSix.exe", "RainbowSixMP.exe", "Constants.txt"}) {
      room.File(unpacked + name);
    }
  }
  return room.left;
}

bool LeavesRoomForTheFiles(const InstallState& state, const std::string& destination,
                           bool unpacks) {
  const DestinationRoom longest = LongestDestination(state, unpacks);
  const size_t length = CharacterCount(destination);
  if (length > longest.characters) {
    return state.Fail(
        "The path of the destination is too long for Windows: " + destination + " has " +
        std::to_string(length) + " characters, and the install's files need one of at most " +
        std::to_string(longest.characters) + ". Choose a folder with a shorter path.");
  }
  if (destination.size() > longest.bytes) {
    return state.Fail("The path of the destination is too long for the game: " + destination +
                      " has " + std::to_string(destination.size()) +
                      " bytes in Windows' language for non-Unicode programs, in which the game "
                      "names its files, and they need one of at most " +
                      std::to_string(longest.bytes) + ". Choose a folder with a shorter path.");
  }
  return true;
}

bool TargetsFit(const InstallState& state, const std::string& destination,
                const std::vector<std::string>& targets, const std::string& some_failed) {
  bool fit = true;
  // A folder that cannot be made is named once, and none of its files.
  std::set<std::string> unmade;
  for (const std::string& target : targets) {
    const std::string folder = FolderOf(target);
    if (!folder.empty() && CharacterCount(destination + folder) - 1 > kLongestFolderPath) {
      if (unmade.insert(folder).second) {
        state.LogError("  could not create " + folder.substr(0, folder.size() - 1) +
                       WhyNoFolder(destination + folder, 0));
      }
      fit = false;
    } else if (!target.ends_with('\\')) {
      const std::string path = destination + target;
      if (CharacterCount(path) > kLongestFilePath) {
        state.LogError("  could not copy " + target + WhyRefused(path, 0));
        fit = false;
      } else if (path.size() > kLongestFilePath) {
        state.LogError("  could not copy " + target +
                       " (its path is too long for the game: " + std::to_string(path.size()) +
                       " bytes in Windows' language for non-Unicode programs, of which the game "
                       "takes " +
                       std::to_string(kLongestFilePath) + ")");
        fit = false;
      }
    }
  }
  return fit || state.Fail(some_failed);
}

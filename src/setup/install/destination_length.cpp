#include "setup/install/destination_length.h"

#include <algorithm>
#include <string_view>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"
#include "recompiler/recompile.h"
#include "setup/install/destination.h"
#include "setup/install/file_lists.h"

namespace {

// The room that the longest names leave for the destination.
class Room {
 public:
  // `path` is relative to the destination.
  void File(std::string_view path) {
    Take(kLongestFilePath, path.size());
    const size_t folder_end = path.rfind('\\');
    if (folder_end != std::string_view::npos) Folder(path.substr(0, folder_end));
  }
  void Folder(std::string_view path) { Take(kLongestFolderPath, path.size()); }
  void Files(const std::string& folder, FileList list) {
    for (const std::string_view entry : list) File(folder + std::string(WithoutMark(entry)));
  }

  size_t left = kLongestFilePath;

 private:
  void Take(size_t longest, size_t length) { left = std::min(left, longest - length); }
};

}  // namespace

size_t LongestDestination(const InstallState& state, bool unpacks) {
  Room room;
  const std::string recompile = std::string(rc::kRecompileFolder) + "\\";
  for (const char* name : rc::kRecompileFileNames) room.File(recompile + name);
  room.File(std::string(kWriteFolder) + "\\" + kLongestPartialWrite);
  room.File(state.host.runtime_name);
  room.File("data\\Constants.txt");
  room.File("music\\PUT MUSIC TRACKS HERE.txt");
  room.Folder("data\\shell\\general");
  room.Files("data\\", GameFileList);
  if (state.options.install_eagle_watch) {
    room.Files("mpack\\", EagleWatchFileList);
    room.File("Eagle Watch.lnk");
  }
  if (unpacks) {
    // Any of the lists' files may be in the installer, which writes them directly.
    const std::string unpacked = std::string(kUnpackFolder) + "\\";
    room.Files(unpacked + "data\\", GameFileList);
    room.Files(unpacked + "data\\", EagleWatchFileList);
    for (const char* name : {"RainbowSix.exe", "RainbowSixMP.exe", "Constants.txt"}) {
      room.File(unpacked + name);
    }
  }
  return room.left;
}

bool LeavesRoomForTheFiles(const InstallState& state, const std::string& destination,
                           bool unpacks) {
  const size_t longest = LongestDestination(state, unpacks);
  const size_t length = CharacterCount(destination);
  if (length <= longest) return true;
  return state.Fail("The path of the destination is too long for Windows: " + destination +
                    " has " + std::to_string(length) +
                    " characters, and the install's files need one of at most " +
                    std::to_string(longest) + ". Choose a folder with a shorter path.");
}

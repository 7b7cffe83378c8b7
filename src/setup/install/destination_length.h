// Windows' calls take paths of a limited length, and every path that the install writes is the
// destination followed by a name that is known before the first file is written: the work folders
// and their files, and the game's files by the built-in lists. So a destination has a longest
// length, which is checked first, before Windows refuses some file halfway through the install.
#pragma once

#include <cstddef>
#include <string>

#include "setup/install/state.h"

// With its trailing backslash. `unpacks`: the installer's files are unpacked into a work folder in
// the destination first.
size_t LongestDestination(const InstallState& state, bool unpacks);

// False, after saying so, when `destination`, in its full form, is longer.
bool LeavesRoomForTheFiles(const InstallState& state, const std::string& destination, bool unpacks);

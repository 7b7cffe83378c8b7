// Windows' calls take paths of a limited length, and every path that the install writes is the
// destination followed by a name that is known before the first file is written: the work folders
// and their files, and the game's files by the built-in lists. So a destination has a longest
// length, which is checked first, before Windows refuses some file halfway through the install.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "setup/install/state.h"

// With its trailing backslash. `unpacks`: the installer's files are unpacked into a work folder in
// the destination first.
size_t LongestDestination(const InstallState& state, bool unpacks);

// False, after saying so, when `destination`, in its full form, is longer.
bool LeavesRoomForTheFiles(const InstallState& state, const std::string& destination, bool unpacks);

// The files that a step takes beyond the lists, the player's campaigns and plans and the other
// editions' texts, have names known from their listing. False, after a line for each that would
// not fit and the closing sentence `some_failed`, when one of `targets`, relative to the
// destination (a folder with its trailing backslash), has a path there longer than Windows' calls
// take.
bool TargetsFit(const InstallState& state, const std::string& destination,
                const std::vector<std::string>& targets, const std::string& some_failed);

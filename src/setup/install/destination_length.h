// Windows' calls take paths of a limited length, and every path that the install writes is the
// destination followed by a name that is known before the first file is written: the work folders
// and their files, and the game's files by the built-in lists. So a destination has a longest
// length, which is checked first, before Windows refuses some file halfway through the install.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "setup/install/state.h"

// The longest destination, with its trailing backslash: in characters for the setup's own calls,
// and in bytes of the code page for the files that the game and its runtime open, which differ
// where the code page has letters of two bytes.
struct DestinationRoom {
  size_t characters;
  size_t bytes;
};

// `unpacks`: the installer's files are unpacked into a work folder in the destination first.
DestinationRoom LongestDestination(const InstallState& state, bool unpacks);

// False, after saying so, when `destination`, in its full form, is longer by either count.
bool LeavesRoomForTheFiles(const InstallState& state, const std::string& destination, bool unpacks);

// The files that a step takes beyond the lists, the player's campaigns and plans and the other
// editions' texts, have names known from their listing. False, after a line for each that would
// not fit and the closing sentence `some_failed`, when one of `targets`, relative to the
// destination (a folder with its trailing backslash), has a path there longer than Windows' calls
// take, or, in bytes of the code page, than the game takes, which opens each of those files.
bool TargetsFit(const InstallState& state, const std::string& destination,
                const std::vector<std::string>& targets, const std::string& some_failed);

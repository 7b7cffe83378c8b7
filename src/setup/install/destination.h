// The rules for the install folder that hold whether the game comes from a folder or from its
// installer. Both take the folder in its full form, and log why they say no.
#pragma once

#include <string>

#include "setup/install/state.h"

// False when installing there would overwrite the player's copy of the mission pack.
bool SparesEagleWatchFolder(const InstallState& state, const std::string& destination);

// True when the folder exists afterwards, and holds no copy of either game. The window makes only
// the folder that it proposed itself, so that a slip of the keyboard does not scatter folders over
// the disk.
bool EnsureDestination(const InstallState& state, const std::string& destination);

// The rules for the install folder that hold whether the game comes from a folder or from its
// installer. All take the folder in its full form, and log why they say no. A folder is known by
// where it is, however the player spelled it.
#pragma once

#include <string>

#include "recompiler/recompile.h"
#include "setup/install/state.h"

// Made in the destination for the installer's files, and deleted with all it holds.
constexpr char kUnpackFolder[] = "Halvorn setup - unpacked GOG files";
// Made in the destination for the files that are being written, each of which then takes its
// place whole.
constexpr char kWriteFolder[] = "Halvorn setup - writing";
constexpr const char* kWorkFolders[] = {rc::kRecompileFolder, kUnpackFolder, kWriteFolder};

// False when the destination is the folder that the player calls `name`, lies inside it, or has a
// folder that the install fills there.
bool KeepsOutOf(const InstallState& state, const std::string& destination,
                const std::string& folder, const std::string& name);

// False when installing there would overwrite the player's copy of the mission pack.
bool SparesEagleWatchFolder(const InstallState& state, const std::string& destination);

// False when the game's folder, the mission pack's or the installer lies where the install writes
// or deletes: in the destination's data, music, mpack or mods folder, or in a work folder.
bool SparesSources(const InstallState& state, const std::string& destination);

// True when the folder exists afterwards, holds no copy of either game, and is this setup's alone
// (DestinationClaim). The window makes only the folder that it proposed itself, so that a slip of
// the keyboard does not scatter folders over the disk.
bool EnsureDestination(const InstallState& state, const std::string& destination);

// The steps that bring the game's files into the install folder. Folders are full paths with their
// trailing backslash, and `source` is the Rainbow Six folder. A step that has a result returns
// whether the install may go on; the others report their failures and let it.
#pragma once

#include <string>

#include "setup/install/state.h"

// "1 file" or "2 files", for the lines that count what was copied.
inline std::string Counted(size_t count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Before anything is written, these find what would stop their step: a folder that cannot be
// listed, a file to take that Windows' calls cannot open, one that would land outside the
// destination or in a game folder, and one whose path there is too long. Each says why, as the
// step itself would.
bool CheckDataFolder(const InstallState& state, const std::string& source,
                     const std::string& destination);
bool CheckMusic(const InstallState& state, const std::string& source,
                const std::string& destination);
bool CheckEagleWatch(const InstallState& state, const std::string& data_folder,
                     const std::string& destination, const std::string& language);

bool CopyDataFolder(const InstallState& state, const std::string& source,
                    const std::string& destination);

// Fails only when the music cannot be listed: a track that cannot be copied does not stop the game.
bool CopyMusic(const InstallState& state, const std::string& source,
               const std::string& destination);

bool CopyConstants(const InstallState& state, const std::string& constants,
                   const std::string& destination);

void CopyVoiceCodec(const InstallState& state, const std::string& source,
                    const std::string& destination);

// `data_folder` is the game's when Eagle Watch was installed into it, or else the CD's.
bool CopyEagleWatch(const InstallState& state, const std::string& data_folder,
                    const std::string& destination, const std::string& language);

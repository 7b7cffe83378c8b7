// The recompiler's entry. Each game goes from its executable through the analysis to C in a work
// folder, and through the compiler to a library in the install folder.
#pragma once

#include <string>

#include "host/bytes.h"
#include "host/setup_host.h"
#include "recompiler/image/game_data.h"

namespace rc {

// Made in the install folder for the C and the compiler's files, and deleted with all it holds.
inline constexpr char kRecompileFolder[] = "Halvorn setup - recompiling";
// What the work folder holds. The headers and the compiler's files are written first under a
// temporary name in another work folder; the C and the library are written where they stand.
inline constexpr const char* kRecompileFileNames[] = {"rc_abi.h", "rc_gen.h",  "rc_game.c",
                                                      "tcc.exe",  "libtcc1.a", "recompiled.so"};

// The libraries in the install folder, Rainbow Six's and Eagle Watch's, by the names that the
// runtime loads them by.
inline constexpr const char* kLibraryNames[] = {"Halvorn-recomp-RainbowSix.so",
                                                "Halvorn-recomp-EagleWatch.so"};

// `folder` is the install folder; Eagle Watch's bytes and data may be null. On success the original
// instructions have been left out of the game data. On failure an error line has been logged.
bool RecompileGames(const std::string& folder, const Bytes& rainbow_six, const Bytes* eagle_watch,
                    const SetupHost& host, GameData& rainbow_six_data, GameData* eagle_watch_data);

}  // namespace rc

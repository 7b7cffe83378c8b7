// A stand-in for the game runtime program, which is not part of this project. It reads an install
// the way that program does and runs the recompiled library, which proves the setup's output on the
// sample game. It is no game engine: it has no graphics, sound or input, and cannot play Rainbow
// Six.

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "host/files.h"
#include "runtime/game_memory.h"
#include "runtime/imports.h"

namespace {

// The game data holds no entry point: a runtime knows its games. The sample game starts at the
// first byte of its code.
constexpr uint32_t kSampleGameEntry = kGameBase + 0x1000;

std::string OwnPath() {
  char path[MAX_PATH];
  return {path, GetModuleFileNameA(nullptr, path, sizeof path)};
}

Bytes Read(const std::string& path) {
  Bytes bytes;
  if (!ReadWholeFile(path, bytes)) throw std::runtime_error("could not read " + path);
  return bytes;
}

int Play(bool eagle_watch) {
  const std::string program = OwnPath();
  const std::string folder = program.substr(0, program.rfind('\\') + 1);
  const StoredGame game = ReadAppendedGame(Read(program), eagle_watch);
  const ElfLibrary library(Read(
      folder + (eagle_watch ? "Halvorn-recomp-EagleWatch.so" : "Halvorn-recomp-RainbowSix.so")));

  Machine machine(library, game);
  PlaceGame(game);
  ServeImports(game, machine);
  const Outcome outcome = machine.Run(kSampleGameEntry);
  if (outcome.kind != Outcome::kExited) {
    throw std::runtime_error("the game stopped: " + Describe(outcome));
  }
  return static_cast<int>(outcome.value);
}

}  // namespace

int main(int argc, char** argv) {
  std::fputs("This is Halvorn's stand-in runtime: it plays only the sample game.\n", stderr);
  std::fflush(stderr);
  try {
    return Play(argc > 1 && std::string_view(argv[1]) == "-missionpack");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Cannot play: %s.\n", error.what());
    return 1;
  }
}

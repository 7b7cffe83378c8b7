/*
 * Takes one or two executables through loading, recompiling and compiling, and keeps what tests
 * need to run, play or read the result. The constructor does all the work in order, with a host
 * whose callbacks run the real compiler in a scratch folder. Failures to load and logged errors
 * surface as exceptions that carry their text.
 */
#include "recompiler/execution/recompiled_game.h"

#include <sstream>
#include <stdexcept>

#include "host/files.h"
#include "recompiler/image/game_data.h"
#include "recompiler/recompile.h"
#include "support/program.h"

namespace {

rc::GameData Load(const Bytes& executable, bool eagle_watch) {
  rc::GameData game;
  std::string reason;
  if (!rc::LoadGameExecutable(executable, game, reason, eagle_watch)) {
    throw std::runtime_error(reason);
  }
  return game;
}

SetupHost CompilingHost(std::string& c_text) {
  return {
      .log =
          [](const std::string& line, bool is_error) {
            if (is_error) throw std::runtime_error(line);
          },
      .progress = [](int32_t, int32_t) {},
      .write_compiler = [](const std::string& folder,
                           std::string&) { return CopyOverFile(LIBTCC1, folder + "libtcc1.a"); },
      .run_compiler =
          [&](const std::string& folder, std::vector<std::string> command, std::string& output) {
            // Read before compiling, so the text is there even if the compiler fails. A second
            // game replaces the first one's.
            c_text = ReadText(folder + "rc_game.c");
            command.insert(command.begin(), TCC);
            const ProgramResult result = RunProgram(command, folder);
            output = result.output;
            return result.exit_code == 0 && output.empty();
          }};
}

}  // namespace

RecompiledGame::RecompiledGame(const Bytes& executable, const Bytes* mission_pack) {
  rc::GameData rainbow_six = Load(executable, false);
  rc::GameData mission_pack_data = mission_pack ? Load(*mission_pack, true) : rc::GameData();
  rc::GameData* const eagle_watch = mission_pack ? &mission_pack_data : nullptr;
  // `original` has to keep the code, so it is taken before the recompiler is handed the game data.
  original = ReadGameBlock(rc::SerializeGameData(rainbow_six));
  rc::RecompileGames(folder.Path(), executable, mission_pack, CompilingHost(c_text), rainbow_six,
                     eagle_watch);
  appended_data = rc::GameDataOverlay(rainbow_six, eagle_watch);
}

ElfLibrary RecompiledGame::Library() const {
  return ElfLibrary(ReadBytes(folder / "Halvorn-recomp-RainbowSix.so"));
}

std::string RecompiledGame::FunctionText(uint32_t address) const {
  // A function ends at the first closing brace that stands alone at the start of a line, so inner
  // braces must be indented. For an address without a function, substr throws std::out_of_range.
  constexpr std::string_view kEnd = "\n}\n";
  std::ostringstream head;
  head << "static void RCF_" << std::hex << address << "(RcCpu* c_)";
  const size_t begin = c_text.find(head.str());
  return c_text.substr(begin, c_text.find(kEnd, begin) + kEnd.size() - begin);
}

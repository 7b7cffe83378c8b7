// The sample game is compiled C of some substance. It must print the same when Windows runs it as
// when the stand-in runtime program plays it from its library and its blanked game data.

#include <gmock/gmock.h>

#include <algorithm>

#include "host/files.h"
#include "recompiler/execution/recompiled_game.h"
#include "support/program.h"

namespace {

using testing::HasSubstr;

const std::string kNotice = "This is Halvorn's stand-in runtime: it plays only the sample game.\n";

ProgramResult Play(const RecompiledGame& game, const std::string& argument = "") {
  Bytes program = ReadBytes(STAND_IN_RUNTIME);
  // The runtime program carries its game data behind its own last byte. Each call writes the
  // program anew, into the folder that holds the libraries.
  program.insert(program.end(), game.appended_data.begin(), game.appended_data.end());
  WriteBytes(game.folder / "Halvorn.exe", program);
  return RunProgram({game.folder / "Halvorn.exe", argument});
}

void ExpectSameAsOriginal(const ProgramResult& played, const std::string& original) {
  const ProgramResult expected = RunProgram({original});
  // The original must itself get this far and exit with 0; otherwise two runs that fail alike
  // would pass as equal.
  EXPECT_THAT(expected.output, HasSubstr("hostage reached"));
  EXPECT_EQ(expected.exit_code, 0);
  EXPECT_EQ(played.output, kNotice + expected.output);
  EXPECT_EQ(played.exit_code, 0);
}

void ExpectRefusal(const ProgramResult& played, const std::string& reason) {
  EXPECT_EQ(played.output, kNotice + "Cannot play: " + reason + ".\n");
  EXPECT_EQ(played.exit_code, 1);
}

TEST(SampleGameTest, BothGamesPlayWithoutTheirCode) {
  const Bytes mission_pack = ReadBytes(MISSION_PACK);
  const RecompiledGame game(ReadBytes(GAME), &mission_pack);

  for (const bool eagle_watch : {false, true}) {
    constexpr uint8_t kBlank = 0xf4;
    const Bytes code = ReadAppendedGame(game.appended_data, eagle_watch).sections.at(0).bytes;
    // More than three quarters must be blank: over 750 of 1000 bytes. The rest has room for bytes
    // that the game reads from its code.
    EXPECT_GT(std::ranges::count(code, kBlank), code.size() * 3 / 4);
  }
  ExpectSameAsOriginal(Play(game), GAME);
  ExpectSameAsOriginal(Play(game, "-missionpack"), MISSION_PACK);

  // A working library under the wrong name must be refused, because it does not belong to the game
  // data. This comes last, since it overwrites the library that the first run needs.
  CopyOverFile(game.folder / "Halvorn-recomp-EagleWatch.so",
               game.folder / "Halvorn-recomp-RainbowSix.so");
  ExpectRefusal(Play(game), "the library was made from another game");
}

TEST(SampleGameTest, PlaysAsOtherOptimisationsCompileIt) {
  for (const char* const original : {GAME_O0, GAME_O3}) {
    const RecompiledGame game(ReadBytes(original));
    ExpectSameAsOriginal(Play(game), original);
    // No mission pack was given to RecompiledGame, so the data holds a single game.
    ExpectRefusal(Play(game, "-missionpack"), "Eagle Watch is not installed");
  }
}

}  // namespace

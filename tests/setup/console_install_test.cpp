// The real HalvornSetup.exe, run from a command line with its output sent to a file.
#include <gmock/gmock.h>
#include <windows.h>

#include <shlobj.h>

#include <filesystem>

#include "host/files.h"
#include "runtime/stored_game.h"
#include "setup/sample_install.h"
#include "setup/services/com.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Runs the built setup program from a command line and judges it by its exit code, the lines it
// prints and the files it leaves. SampleInstall supplies the game folder, the destination and the
// run itself. Several tests snapshot the source with ReadTree before the run and compare it
// afterwards, because an install must not change what it reads. Two tests run setup twice on one
// destination, so what the first run left, edited by the test, is the input of the second. This
// list asks for Eagle Watch and for the campaigns and plans of both games.
const std::vector<std::string> kEverything = {"--migrate", "--plans", "--eaglewatch", "--ewmigrate",
                                              "--ewplans"};

// The target, the arguments and the working folder.
std::vector<std::string> ReadShortcut(const std::string& path) {
  // Declared before the two COM pointers, so it is destroyed after them: interfaces must be
  // released before COM closes on the thread.
  const ComApartment apartment;
  void* object = nullptr;
  CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &object);
  const ComPointer<IShellLinkA> link(static_cast<IShellLinkA*>(object));
  // The same shell link object is asked for its file interface, so what Load reads is what the
  // getters on link return. Reusing object is fine here because link already holds the first
  // pointer.
  link->QueryInterface(IID_IPersistFile, &object);
  const ComPointer<IPersistFile> file(static_cast<IPersistFile*>(object));
  file->Load(std::filesystem::path(path).c_str(), STGM_READ);

  // Zeroed, so a text that a call leaves unwritten comes back empty and fails the comparison
  // instead of showing stray memory.
  char texts[3][MAX_PATH] = {};
  link->GetPath(texts[0], MAX_PATH, nullptr, SLGP_RAWPATH);
  link->GetArguments(texts[1], MAX_PATH);
  link->GetWorkingDirectory(texts[2], MAX_PATH);
  return {texts[0], texts[1], texts[2]};
}

// Each TEST_F gets a new fixture object and with it its own sample, so no test sees another's
// destination.
class ConsoleInstall : public testing::Test, protected SampleInstall {};

TEST_F(ConsoleInstall, InstallsBothGamesAndLeavesTheSourceAlone) {
  const auto before = ReadTree(game);
  const ProgramResult result = RunSetup(kEverything);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadTree(game), before);

  // Matched in order and in full, so an extra line fails too. Plain strings must be equal, and
  // matchers stand where a count or size may vary. The 12 data files are 9 of the game's own, the
  // campaign's 2 and 1 plan, while the 6 for mpack leave out its migrated campaign and plan.
  // Parentheses join two literals into one line.
  const std::vector<testing::Matcher<std::string>> log = {
      "Checking " + game + "RainbowSix.exe ...",
      "Checking " + game + "RainbowSixMP.exe ...",
      "Created " + destination,
      "  FFmpeg film decoder written (avcodec, avformat, avutil, swscale, swresample).",
      "Recompiling the game's code for this computer (Rainbow Six, then Eagle Watch) ...",
      HasSubstr("functions recompiled (Halvorn-recomp-RainbowSix.so)."),
      StartsWith("  Rainbow Six: the original code left out"),
      HasSubstr("functions recompiled (Halvorn-recomp-EagleWatch.so)."),
      StartsWith("  Eagle Watch: the original code left out"),
      "Writing Halvorn.exe ...",
      testing::MatchesRegex(
          R"(  Halvorn\.exe written \(the game's data: \d KB, and Eagle Watch's\)\.)"),
      "Copying the data folder ...",
      "  12 files copied.",
      "  (3 of Eagle Watch's files left out of data: they are its own)",
      "  (2 files that are not the game's own left out)",
      "  saved campaigns migrated: 1 (2 files)",
      "  custom plans migrated: 1",
      "Copying music ...",
      "  2 music files copied.",
      "  Constants.txt copied to data.",
      ("  (the voice codec, VCT32150.dll and MVoice.vxp, is not in the Rainbow Six folder: voice "
       "chat works without compression)"),
      "Copying Eagle Watch (english) ...",
      "  6 Eagle Watch files copied to mpack.",
      "  Eagle Watch campaigns migrated: 1 (2 files)",
      "  Eagle Watch custom plans migrated: 1",
      R"(  Made the "Eagle Watch" shortcut (Halvorn.exe -missionpack).)",
      "",
      "Halvorn is installed in " + destination,
      ("Run Halvorn.exe there to play, or the Eagle Watch shortcut (Halvorn.exe -missionpack) for "
       "the mission pack."),
  };
  EXPECT_THAT(Lines(result.output), testing::ElementsAreArray(log));

  // The order is by character code, so capitals come before small letters: "Side door.pln" stands
  // before "m01.pln". The names are of files, which is why the empty mods folder needs its own
  // check below.
  EXPECT_THAT(
      FileNames(destination),
      ElementsAre("Eagle Watch.lnk", "Halvorn-recomp-EagleWatch.so", "Halvorn-recomp-RainbowSix.so",
                  "Halvorn.exe", "avcodec-61.dll", "avformat-61.dll", "avutil-59.dll",
                  "data/Constants.txt", "data/map/M01.map", "data/map/M01/bricks.rsb",
                  "data/plan/Side door.pln", "data/plan/m01.pln", "data/save/Alpha.cmp",
                  "data/save/Alpha/m01.sav", "data/save/dummy.sav", "data/sound/english/radio.wav",
                  "data/text/interface/english/menu.txt", "data/texture/Halvorn.CXP",
                  "data/texture/fence.rsb", "data/texture/smoke.rsb", "mpack/map/MP01.map",
                  "mpack/map/MP01/tiles.rsb", "mpack/plan/Rooftop.pln", "mpack/plan/mp01.pln",
                  "mpack/save/Bravo.mpc", "mpack/save/Bravo/mp01.sav",
                  "mpack/text/briefing/english/mp01.txt", "mpack/text/interface/english/menu.txt",
                  "mpack/texture/Halvorn.CXP", "music/Track02.wav", "music/Track03.wav",
                  "swresample-5.dll", "swscale-8.dll"));
  EXPECT_TRUE(IsFolder(destination + "mods\\mpack"));
  EXPECT_FALSE(HasWorkFolder());
  EXPECT_EQ(ReadText(destination + "mpack/map/MP01/tiles.rsb"),
            before.at("data/map/MP01/tiles.rsb"));
  EXPECT_THAT(ReadShortcut(destination + "Eagle Watch.lnk"),
              ElementsAre(destination + "Halvorn.exe", "-missionpack", destination));

  // The installed program is the runtime with the games' data added behind it, so its start must
  // equal the runtime byte for byte.
  EXPECT_TRUE(ReadText(destination + "Halvorn.exe").starts_with(ReadText(RUNTIME)));
  const Bytes program = ReadBytes(destination + "Halvorn.exe");
  // The flag picks one of two games stored in the same program; the differing timestamps show that
  // neither is returned for the other.
  EXPECT_EQ(ReadAppendedGame(program, false).timestamp, 0x364C7661u);
  EXPECT_EQ(ReadAppendedGame(program, true).timestamp, 0x366EBA6Cu);
  ExpectPlays();
  ExpectPlaysEagleWatch();
}

TEST_F(ConsoleInstall, WritesFfmpegLibrariesThatLoadUnderTheirOwnNames) {
  ASSERT_EQ(RunSetup().exit_code, 0);
  for (const std::string name :
       {"avutil-59", "swresample-5", "swscale-8", "avcodec-61", "avformat-61"}) {
    // With a full path, this flag makes Windows look for the library's own dependencies in the
    // library's folder, not in the test program's. A library written under a name that the others
    // do not import would fail here.
    HMODULE library = LoadLibraryExA((destination + name + ".dll").c_str(), nullptr,
                                     LOAD_WITH_ALTERED_SEARCH_PATH);
    // "avutil-59" is cut at the hyphen and gives "avutil_version", a function that the library
    // exports.
    const std::string version = name.substr(0, name.find('-')) + "_version";
    EXPECT_TRUE(library && GetProcAddress(library, version.c_str())) << name;
    // Freed before the next turn, so avformat, for one, has to find avcodec in the folder and not
    // already loaded by this loop.
    FreeLibrary(library);
  }
}

TEST_F(ConsoleInstall, ASecondInstallMendsTheGamesFilesAndKeepsThePlayers) {
  ASSERT_EQ(RunSetup(kEverything).exit_code, 0);
  const char* const players[] = {"data/save/Alpha.cmp", "data/save/New.cmp", "mods/data/x.rsb"};
  for (const char* file : players) WriteText(destination + file, "played on");
  WriteText(destination + "data/texture/fence.rsb", "damaged");
  // Read-only as well as damaged: the second install has to replace the file in spite of the
  // attribute.
  SetFileAttributesA((destination + "data/texture/fence.rsb").c_str(), FILE_ATTRIBUTE_READONLY);
  // Some editions keep it there.
  ASSERT_TRUE(RenameFile(game + "Constants.txt", game + "data/Constants.txt"));

  // No options this time, so nothing is migrated and the closing text must not mention the
  // shortcut that the first run made.
  const ProgramResult result = RunSetup();
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_THAT(result.output, testing::EndsWith("\nRun Halvorn.exe there to play.\n"));
  EXPECT_THAT(result.output, testing::Not(HasSubstr("shortcut")));
  for (const char* file : players) EXPECT_EQ(ReadText(destination + file), "played on");
  EXPECT_EQ(ReadText(destination + "data/texture/fence.rsb"),
            ReadText(game + "data/texture/fence.rsb"));
  EXPECT_TRUE(ReadText(destination + "Halvorn.exe").ends_with("HVGAMEOV"));
  ExpectPlays();
}

TEST_F(ConsoleInstall, ASecondMigrationKeepsWhatWasPlayedOnAndBringsWhatIsNew) {
  ASSERT_EQ(RunSetup(kEverything).exit_code, 0);
  // Two kinds of change: migrated files that were altered, and m02.sav, which the source does not
  // have at all.
  for (const char* file :
       {"data/save/Alpha.cmp", "data/save/Alpha/m02.sav", "data/plan/Side door.pln",
        "mpack/save/Bravo.mpc", "mpack/save/Bravo/mp01.sav", "mpack/plan/Rooftop.pln"}) {
    WriteText(destination + file, "played on");
  }
  // Removed before the snapshot, so the comparison below also demands that a save the player
  // deleted from a kept campaign does not return.
  RemoveFile(destination + "data/save/Alpha/m01.sav");
  auto data = ReadTree(destination + "data");
  const auto pack = ReadTree(destination + "mpack");
  // The inner assignment yields the stored text, so one statement adds the new campaign both to
  // the source and to the expected tree.
  WriteText(game + "data/save/Charlie.cmp", data["save/Charlie.cmp"] = "new");

  const ProgramResult result = RunSetup(kEverything);
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadTree(destination + "data"), data);
  EXPECT_EQ(ReadTree(destination + "mpack"), pack);
  // Other lines may stand between these. The 10 files are the game's own 9 and Charlie.cmp; Alpha
  // and the plan are kept and not counted.
  EXPECT_THAT(
      Lines(result.output),
      testing::IsSupersetOf(
          {"  10 files copied.", "  saved campaigns migrated: 1 (1 file)",
           "  (1 saved campaign kept: the destination already has it)",
           "  custom plans migrated: 0", "  (1 custom plan kept: the destination already has it)",
           "  Eagle Watch campaigns migrated: 0 (0 files)",
           "  (1 Eagle Watch campaign kept: the destination already has it)",
           "  Eagle Watch custom plans migrated: 0",
           "  (1 Eagle Watch custom plan kept: the destination already has it)"}));
}

// Only the folders that the install writes into must not hold the game.
TEST_F(ConsoleInstall, TakesADestinationThatHoldsTheGameFolder) {
  const auto before = ReadTree(game);
  destination = scratch.Path();
  const ProgramResult result = RunSetup({"--eaglewatch"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(ReadTree(game), before);
  ExpectPlaysEagleWatch();
}

TEST(ConsoleInstallFromCd, TakesEagleWatchInEachLanguage) {
  const std::pair<std::string, std::string> languages[] = {
      {"english", "ENGLISH"}, {"french", "FRENCH"}, {"german", "GERMAN"}};
  for (const auto& [language, folder] : languages) {
    // Made anew for each language, since the mission pack is moved out of the sample and the
    // French turn renames a folder in it.
    const SampleInstall sample;
    // All three languages lie on the CD, so picking the wrong one, or simply the first, would
    // show.
    const std::string cd = sample.MoveEagleWatchToCd({"ENGLISH", "FRENCH", "GERMAN"});
    const auto before = ReadTree(cd);
    std::vector<std::string> options = {"--eaglewatch", cd};
    if (language == "french") {
      // Nobody asks for this one: it is the language of the game.
      RenameFile(sample.game + "data/text/interface/english",
                 sample.game + "data/text/interface/french");
    } else {
      options.insert(options.end(), {"--language", language});
    }
    EXPECT_THAT(sample.RunSetup(options).output,
                HasSubstr("Checking " + cd + folder + "\\RainbowSixMP.exe"));
    // Names are relative to the briefing folder, so this also proves that no second language was
    // copied.
    EXPECT_THAT(FileNames(sample.destination + "mpack/text/briefing"),
                ElementsAre(language + "/mp01.txt"));
    EXPECT_EQ(ReadTree(cd), before);
    sample.ExpectPlaysEagleWatch();
  }
}

}  // namespace

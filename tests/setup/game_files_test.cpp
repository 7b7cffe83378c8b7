// The questions about a copy of the game, answered with the sample game's lists.
#include "setup/install/game_files.h"

#include <gtest/gtest.h>

#include "host/files.h"
#include "support/scratch.h"

namespace {

using Names = std::vector<std::string>;

// The files are empty because the questions asked of them depend on names and places, not on
// contents.
void Touch(const ScratchFolder& folder, const Names& files) {
  for (const std::string& file : files) WriteText(folder / file, "");
}

TEST(GameFiles, ALanguageFolderIsAWholeName) {
  // A language counts only as the whole name of a folder, so "englishmen" and "oldenglish" give
  // nothing. The last part of a path is the file itself, which is why text\english gives nothing
  // either. With two language folders, the inner one is expected.
  const std::pair<const char*, const char*> cases[] = {
      {R"(sound\german\x.wav)", "german"},  {R"(english\readme.txt)", "english"},
      {R"(german\french\x.txt)", "french"}, {R"(text\englishmen\a.txt)", ""},
      {R"(text\oldenglish\a.txt)", ""},     {R"(text\english)", ""},
  };
  for (const auto& [path, language] : cases) EXPECT_EQ(LanguageOfPath(path), language) << path;
}

TEST(GameFiles, APlanIsEagleWatchsByTheMapInItsFirstLine) {
  const ScratchFolder folder;
  // Case, trailing spaces and a carriage return are ignored, but a tab is not. A match on the
  // second line does not count. In the last case the name's 8 characters and 192 spaces make
  // exactly 200, so the text after them must go unread for the answer to be true.
  const std::pair<std::string, bool> cases[] = {
      {"MP01.MAP   \r\nmore", true},
      {"mp01.map", true},
      {"M01.MAP\r\nmp01.map", false},
      {"mp01.map\t\n", false},
      {"", false},
      {"mp01.map" + std::string(192, ' ') + "beyond 200", true},
  };
  for (const auto& [content, expected] : cases) {
    WriteText(folder / "x.pln", content);
    EXPECT_EQ(IsEagleWatchPlan(folder / "x.pln"), expected) << content;
  }
  EXPECT_FALSE(IsEagleWatchPlan(folder / "missing.pln"));
}

TEST(GameFiles, OnlyThePlayersOwnPlansAndSavesAreWorthMigrating) {
  const ScratchFolder data;
  WriteText(data / "plan/M01.pln", "m01.map");
  WriteText(data / "plan/MP01.pln", "mp01.map");
  // Each of these sits just outside a rule: a plan in a subfolder is not counted, and a folder
  // whose name ends in .cmp is not a save. The upper-case .MPC must still match ".mpc".
  Touch(data, {"plan/folder/x.pln", "save/folder.cmp/x.sav", "save/x.MPC"});
  EXPECT_FALSE(HasCustomPlans(data.Path(), false));
  EXPECT_FALSE(HasCustomPlans(data.Path(), true));
  EXPECT_FALSE(HasSaveWithExtension(data.Path(), ".cmp"));
  EXPECT_TRUE(HasSaveWithExtension(data.Path(), ".mpc"));

  // The contents decide here, not the name: this plan is for an Eagle Watch map, so it counts only
  // when the second argument is true.
  WriteText(data / "plan/mine.pln", "mp01.map");
  EXPECT_FALSE(HasCustomPlans(data.Path(), false));
  EXPECT_TRUE(HasCustomPlans(data.Path(), true));
}

TEST(GameFiles, TheCdGivesEachLanguageAnExecutableThatSpeaksIt) {
  const struct {
    Names folders;
    const char* language;
    // An empty string means the executable in the CD's root, while nullptr means that none is
    // acceptable and an empty path is expected.
    const char* chosen;
  } cases[] = {
      {{"", "ENGLISH\\", "FRENCH\\"}, "french", "FRENCH\\"},
      {{"", "ENGLISH\\"}, "french", "ENGLISH\\"},
      {{"ENGLISH\\", "GERMAN\\"}, "klingon", "ENGLISH\\"},
      {{"", "ENGLISH\\"}, "german", ""},
      {{"ENGLISH\\"}, "german", nullptr},
  };
  for (const auto& test : cases) {
    const ScratchFolder cd;
    for (const std::string& folder : test.folders) Touch(cd, {folder + "RainbowSixMP.exe"});
    EXPECT_EQ(EagleWatchCdExecutable(cd.Path(), test.language),
              test.chosen ? cd / test.chosen + "RainbowSixMP.exe" : "");
    // The executable alone does not make a CD; the data folder has to be there too.
    EXPECT_FALSE(IsEagleWatchCd(cd.Path()));
    MakeFolders(cd / "data");
    EXPECT_TRUE(IsEagleWatchCd(cd.Path()));
  }
}

TEST(GameFiles, EagleWatchsLanguageIsItsMostCompleteOneAndATieGoesToTheGames) {
  // The sample's list has two English files and one of each other language.
  const std::string english = "data/text/briefing/english/mp01.txt";
  const std::string french = "data/text/briefing/french/mp01.txt";
  const std::string german = "data/text/briefing/german/mp01.txt";
  const std::string german_game = "data/text/interface/german/menu.txt";
  const struct {
    Names files;
    const char* language;
    // The count covers the files of all languages together, not just the chosen one: one French
    // and one German file give 2. The game's own menu.txt is never counted and only settles ties,
    // as in the last case.
    int32_t count;
  } cases[] = {
      {{}, "english", 0},
      {{german_game}, "german", 0},
      {{english, german_game}, "english", 1},
      {{english, french}, "french", 2},
      {{french, german}, "french", 2},
      {{french, german, german_game}, "german", 2},
  };
  for (const auto& test : cases) {
    const ScratchFolder game;
    Touch(game, test.files);
    // Starting at -1 shows that the function writes the count even when it is 0.
    int32_t count = -1;
    EXPECT_EQ(EagleWatchLanguage(game.Path(), &count), test.language);
    EXPECT_EQ(count, test.count) << testing::PrintToString(test.files);
  }
}

}  // namespace

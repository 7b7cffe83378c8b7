// The copy rules, one step at a time, on changed copies of the sample game. In the logs here an
// error line begins with "!".
#include "setup/install/copy_steps.h"

#include <gmock/gmock.h>

#include "host/files.h"
#include "setup/sample_install.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;
using testing::Pair;

class CopySteps : public testing::Test, protected SampleInstall {
 protected:
  CopySteps() { MakeFolders(destination); }

  void Add(const std::vector<std::string>& files) const {
    for (const std::string& file : files) WriteText(game + file, file);
  }
  bool CopyData() const { return CopyDataFolder(state, game, destination); }
  bool CopyPack() const { return CopyEagleWatch(state, game + "data\\", destination, "english"); }

  std::vector<std::string> log;
  std::vector<std::pair<int, int>> progress;
  SetupHost host{
      .log = [this](const std::string& line,
                    bool error) { log.push_back(error ? '!' + line : line); },
      .progress = [this](int position, int range) { progress.emplace_back(position, range); }};
  InstallState state{{}, host};
};

TEST_F(CopySteps, DataTakesTheGamesFilesAndOtherEditionsLanguagesOnly) {
  Add({"data/text/French/new.txt", "data/text/english/new.txt", "data/plan/m02.pln"});
  RemoveFile(game + "data/texture/smoke.rsb");
  RemoveFile(game + "data/save/dummy.sav");
  EXPECT_TRUE(CopyData());
  EXPECT_THAT(
      FileNames(destination + "data"),
      ElementsAre("map/M01.map", "map/M01/bricks.rsb", "plan/m01.pln", "sound/english/radio.wav",
                  "text/French/new.txt", "text/interface/english/menu.txt", "texture/Halvorn.CXP",
                  "texture/fence.rsb"));
  EXPECT_THAT(log, ElementsAre("Copying the data folder ...", "  8 files copied.",
                               "  (3 of Eagle Watch's files left out of data: they are its own)",
                               "  (4 files that are not the game's own left out)",
                               "  (1 of the game's own files are not in this copy of Rainbow Six)",
                               R"(  (no data\save\dummy.sav in the source))"));
  for (const char* folder : {"data/save", "data/temp", "data/shell/general", "mods/data"}) {
    EXPECT_TRUE(IsFolder(destination + folder)) << folder;
  }
}

TEST_F(CopySteps, CampaignsGoToTheirOwnGameWithTheirFoldersAndNothingElse) {
  Add({"data/save/alphabet.sav", "data/save/.cmp", "data/save/old/x.cmp", "data/save/SOLO.CMP",
       "data/save/solo", "data/save/Duo.MPC", "data/save/duo"});
  state.options = {.migrate_campaigns = true, .migrate_eagle_watch_campaigns = true};
  EXPECT_TRUE(CopyData() && CopyPack());
  EXPECT_THAT(FileNames(destination + "data/save"),
              ElementsAre("Alpha.cmp", "Alpha/m01.sav", "SOLO.CMP", "dummy.sav", "solo"));
  EXPECT_THAT(FileNames(destination + "mpack/save"),
              ElementsAre("Bravo.mpc", "Bravo/mp01.sav", "Duo.MPC"));
  EXPECT_THAT(log, IsSupersetOf({"  saved campaigns migrated: 2 (4 files)",
                                 "  Eagle Watch campaigns migrated: 2 (3 files)"}));
  EXPECT_THAT(log, Not(Contains(testing::HasSubstr("plans"))));
}

TEST_F(CopySteps, ACampaignThatAFailureLeftHalfCopiedIsCompletedByTheNextInstall) {
  Add({"data/save/Alpha/m02.sav", "data/save/Bravo/mp02.sav"});
  state.options = {.migrate_campaigns = true, .migrate_eagle_watch_campaigns = true};
  {
    const Handle locks[] = {Lock(game + "data/save/Alpha/m02.sav"),
                            Lock(game + "data/save/Bravo/mp02.sav")};
    EXPECT_FALSE(CopyData());
    CopyPack();
  }
  WriteText(destination + "data/save/Alpha/m01.sav", "never overwritten");
  EXPECT_TRUE(CopyData() && CopyPack());
  EXPECT_THAT(FileNames(destination + "data/save"),
              ElementsAre("Alpha.cmp", "Alpha/m01.sav", "Alpha/m02.sav", "dummy.sav"));
  EXPECT_THAT(FileNames(destination + "mpack/save"),
              ElementsAre("Bravo.mpc", "Bravo/mp01.sav", "Bravo/mp02.sav"));
  EXPECT_EQ(ReadText(destination + "data/save/Alpha/m01.sav"), "never overwritten");
}

TEST_F(CopySteps, PlansGoToTheGameThatHasTheirMap) {
  WriteText(game + "data/plan/old/Cellar.pln", "mp01.map");
  state.options = {.migrate_plans = true, .migrate_eagle_watch_plans = true};
  EXPECT_TRUE(CopyData() && CopyPack());
  EXPECT_THAT(FileNames(destination + "data/plan"), ElementsAre("Side door.pln", "m01.pln"));
  EXPECT_THAT(FileNames(destination + "mpack/plan"), ElementsAre("Rooftop.pln", "mp01.pln"));
  EXPECT_THAT(
      log, IsSupersetOf({"  custom plans migrated: 1", "  Eagle Watch custom plans migrated: 1"}));
  EXPECT_THAT(log, Not(Contains(testing::HasSubstr("campaigns"))));
}

TEST_F(CopySteps, DataReportsItsProgressEvery25Files) {
  for (int i = 0; i < 44; ++i) Add({"data/sound/german/" + std::to_string(i)});
  EXPECT_TRUE(CopyData());
  EXPECT_THAT(progress, ElementsAre(Pair(25, 53), Pair(50, 53), Pair(53, 53)));
}

TEST_F(CopySteps, AGameFileThatCannotBeCopiedEndsTheInstallAfterTheOthersWereTried) {
  const Handle locks[] = {Lock(game + "data/map/M01.map"), Lock(game + "data/map/MP01.map")};
  EXPECT_FALSE(CopyData());
  EXPECT_FALSE(CopyPack());
  EXPECT_THAT(log,
              ElementsAre("Copying the data folder ...", R"(!  could not copy data\map\M01.map)",
                          "!Some files could not be copied.", "Copying Eagle Watch (english) ...",
                          R"(!  could not copy map\MP01.map)",
                          "!Some of Eagle Watch's files could not be copied."));
  EXPECT_THAT(FileNames(destination),
              IsSupersetOf({"data/texture/smoke.rsb", "mpack/texture/Halvorn.CXP"}));
}

TEST_F(CopySteps, MusicCodecAndMigrationsOfThePackFailWithoutEndingIt) {
  const Handle locks[] = {Lock(game + "MUSIC/Track02.wav"), Lock(game + "VCT32150.dll"),
                          Lock(game + "data/save/Bravo.mpc")};
  MakeFolders(destination + "mpack/plan/Rooftop.pln");
  state.options = {.migrate_eagle_watch_campaigns = true, .migrate_eagle_watch_plans = true};
  CopyMusic(state, game, destination);
  CopyVoiceCodec(state, game, destination);
  EXPECT_TRUE(CopyPack());
  EXPECT_THAT(log,
              IsSupersetOf({R"(!  could not copy music\Track02.wav)", "  1 music files copied.",
                            "!  could not copy VCT32150.dll", R"(!  could not copy save\Bravo.mpc)",
                            "  Eagle Watch campaigns migrated: 0 (1 files)",
                            R"(!  could not copy plan\Rooftop.pln)",
                            "  Eagle Watch custom plans migrated: 0"}));
}

TEST_F(CopySteps, TheMusicNoteStaysUntilThereIsMusic) {
  DeleteTree(game + "MUSIC");
  MakeFolders(game + "MUSIC\\empty");
  CopyMusic(state, game, destination);
  EXPECT_EQ(ReadText(destination + "music/PUT MUSIC TRACKS HERE.txt").size(), 231u);
  EXPECT_FALSE(IsFolder(destination + "music/empty"));

  Add({"MUSIC/Track02.ogg", "MUSIC/bonus/Track99.ogg"});
  CopyMusic(state, game, destination);
  EXPECT_THAT(FileNames(destination), ElementsAre("music/Track02.ogg", "music/bonus/Track99.ogg"));
  EXPECT_THAT(
      log, ElementsAre("Copying music ...", "  no music in the source: made an empty music folder.",
                       "Copying music ...", "  2 music files copied."));
}

TEST_F(CopySteps, AnOlderMusicFolderGetsItsExactNameAndKeepsItsTracks) {
  WriteText(destination + "Music/Track09.ogg", "");
  CopyMusic(state, game, destination);
  EXPECT_THAT(FileNames(destination),
              ElementsAre("music/Track02.wav", "music/Track03.wav", "music/Track09.ogg"));
  EXPECT_THAT(log, Contains("  the Music folder is now called music"));
}

TEST_F(CopySteps, TheVoiceCodecKeepsItsSpellingAndCountsOnlyWhenWhole) {
  Add({"mvoice.vxp"});
  CopyVoiceCodec(state, game, destination);
  Add({"VCT32150.dll"});
  CopyVoiceCodec(state, game, destination);
  EXPECT_THAT(FileNames(destination), ElementsAre("VCT32150.dll", "mvoice.vxp"));
  EXPECT_THAT(log, ElementsAre(testing::HasSubstr("is not in the Rainbow Six folder"),
                               "  The voice codec (VCT32150.dll, MVoice.vxp) copied."));
}

}  // namespace

// The copy rules, one step at a time, on changed copies of the sample game. In the logs here an
// error line begins with "!".
#include "setup/install/copy_steps.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "host/files.h"
#include "setup/install/paths.h"
#include "setup/sample_install.h"
#include "support/process.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;
using testing::Pair;

// Calls the copy steps directly, without the setup program, and checks what they return, log and
// leave in the destination. A test first changes the sample game or locks some of its files, then
// sets the migration options in state, then runs one or more steps. The steps report through host,
// whose callbacks collect the log and the progress for the test to compare. Because state lives as
// long as the object, its options hold for every step run on it. Faults that end a step are kept
// in a table, and each gets a new Steps, so that one fault cannot affect the next.
struct Steps : SampleInstall {
  Steps() { MakeFolders(destination); }
  // DeleteTree cannot name them either.
  ~Steps() {
    // Runs before the base class is destroyed, so these files are gone by the time the sample's
    // folders are deleted. The paths are wide, which keeps the letter intact.
    for (const std::filesystem::path& path : look_alikes) std::filesystem::remove(path);
  }

  // Copies the game's file to a name with \u0141 for its first L, a letter that the code page
  // lacks.
  void AddLookAlike(const std::string& file) {
    const std::string name = FileNameOf(file);
    // The first letter is replaced whatever it is, so Bravo.mpc turns into the name that the log
    // shows as ?ravo.mpc. Listing the path before the copy does no harm if the copy throws, as
    // removing a missing file is no error.
    look_alikes.push_back(std::filesystem::path(game + FolderOf(file)) /
                          (L"\u0141" + std::filesystem::path(name.substr(1)).wstring()));
    std::filesystem::copy_file(game + file, look_alikes.back());
  }

  // Each file holds its own relative path as its text.
  void Add(const std::vector<std::string>& files) const {
    for (const std::string& file : files) WriteText(game + file, file);
  }
  bool CopyData() const { return CopyDataFolder(state, game, destination); }
  // In the sample the mission pack's files lie among the game's own in data, so that folder is the
  // source here.
  bool CopyPack() const { return CopyEagleWatch(state, game + "data\\", destination, "english"); }
  bool CopyTracks() const { return CopyMusic(state, game, destination); }

  std::vector<std::string> log;
  std::vector<std::pair<int, int>> progress;
  // Both callbacks capture this, so a copied Steps would go on filling the log and progress of the
  // original.
  SetupHost host{
      .log = [this](const std::string& line,
                    bool error) { log.push_back(error ? '!' + line : line); },
      .progress = [this](int position, int range) { progress.emplace_back(position, range); }};
  DestinationClaim claim;
  // Members are initialised in the order of their declaration, so host and claim must stay above
  // this one.
  InstallState state{{}, host, claim};
  std::vector<std::filesystem::path> look_alikes;
};

// Steps is kept apart from the fixture so that a plain TEST can create one for each row of a
// table.
class CopySteps : public testing::Test, protected Steps {};

TEST_F(CopySteps, DataTakesTheGamesFilesAndOtherEditionsLanguagesOnly) {
  // Of these three only the French text arrives. The other two join the sample's 2 foreign files
  // and make the 4 that the log counts as left out.
  Add({"data/text/French/new.txt", "data/text/english/new.txt", "data/plan/m02.pln"});
  RemoveFile(game + "data/texture/smoke.rsb");
  // Two of the game's own files are now missing, but the log counts 1: dummy.sav gets a line of
  // its own.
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
                               "  (1 of the game's own files is not in this copy of Rainbow Six)",
                               R"(  (no data\save\dummy.sav in the source))"));
  // These must exist even when no file goes into them, and a list of file names would not show it.
  for (const char* folder : {"data/save", "data/temp", "data/shell/general", "mods/data"}) {
    EXPECT_TRUE(IsFolder(destination + folder)) << folder;
  }
}

TEST_F(CopySteps, CampaignsGoToTheirOwnGameWithTheirFoldersAndNothingElse) {
  // Near misses and odd spellings: a save whose name merely begins like Alpha, a campaign file
  // without a name, one in a subfolder, and extensions in capitals. SOLO.CMP takes along the file
  // solo, which makes 4 files with Alpha's 2, but Duo.MPC arrives without duo, which makes 3 with
  // Bravo's 2.
  Add({"data/save/alphabet.sav", "data/save/.cmp", "data/save/old/x.cmp", "data/save/SOLO.CMP",
       "data/save/solo", "data/save/Duo.MPC", "data/save/duo"});
  state.options = {.migrate_campaigns = true, .migrate_eagle_watch_campaigns = true};
  // The second step runs only if the first succeeded, so a false result can come from either.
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
    // The locks end with this block, so the first run meets files in use and the second can read
    // them.
    const Handle locks[] = {Lock(game + "data/save/Alpha/m02.sav"),
                            Lock(game + "data/save/Bravo/mp02.sav")};
    EXPECT_FALSE(CopyData());
    CopyPack();
  }
  // Completing a campaign means adding what is missing: a save already in the destination keeps
  // its contents, even if the source has another.
  WriteText(destination + "data/save/Alpha/m01.sav", "never overwritten");
  EXPECT_TRUE(CopyData() && CopyPack());
  EXPECT_THAT(FileNames(destination + "data/save"),
              ElementsAre("Alpha.cmp", "Alpha/m01.sav", "Alpha/m02.sav", "dummy.sav"));
  EXPECT_THAT(FileNames(destination + "mpack/save"),
              ElementsAre("Bravo.mpc", "Bravo/mp01.sav", "Bravo/mp02.sav"));
  EXPECT_EQ(ReadText(destination + "data/save/Alpha/m01.sav"), "never overwritten");
}

TEST_F(CopySteps, PlansGoToTheGameThatHasTheirMap) {
  // The map named in a plan's text decides which game it belongs to. This one names a map of the
  // mission pack but lies in a subfolder, so neither game receives it and both counts stay at 1.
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
  // 44 files on top of the game's own 9 make 53, so reports come at 25 and 50 and once more at the
  // end.
  for (int i = 0; i < 44; ++i) Add({"data/sound/german/" + std::to_string(i)});
  EXPECT_TRUE(CopyData());
  EXPECT_THAT(progress, ElementsAre(Pair(25, 53), Pair(50, 53), Pair(53, 53)));
}

TEST_F(CopySteps, AGameFileThatCannotBeCopiedEndsTheInstallAfterTheOthersWereTried) {
  // MP01.map belongs to the mission pack, so its lock does not trouble the first step, which logs
  // M01.map alone.
  const Handle locks[] = {Lock(game + "data/map/M01.map"), Lock(game + "data/map/MP01.map")};
  EXPECT_FALSE(CopyData());
  EXPECT_FALSE(CopyPack());
  // The list is exact: a step that failed gives its reason and a closing line, but no count of
  // files copied.
  EXPECT_THAT(log,
              ElementsAre("Copying the data folder ...",
                          R"(!  could not copy data\map\M01.map (another program is using it))",
                          "!Some files could not be copied.", "Copying Eagle Watch (english) ...",
                          R"(!  could not copy mpack\map\MP01.map (another program is using it))",
                          "!Some of Eagle Watch's files could not be copied."));
  EXPECT_THAT(FileNames(destination),
              IsSupersetOf({"data/texture/smoke.rsb", "mpack/texture/Halvorn.CXP"}));
}

TEST_F(CopySteps, MusicAndTheCodecFailWithoutEndingIt) {
  // One of the two tracks is locked, so the step still succeeds and counts 1.
  const Handle locks[] = {Lock(game + "MUSIC/Track02.wav"), Lock(game + "VCT32150.dll")};
  EXPECT_TRUE(CopyTracks());
  CopyVoiceCodec(state, game, destination);
  EXPECT_THAT(log,
              IsSupersetOf({R"(!  could not copy music\Track02.wav (another program is using it))",
                            "  1 music file copied.",
                            "!  could not copy VCT32150.dll (another program is using it)"}));
}

// Each spoils the game or the destination, and returns a lock to hold while the step runs.
struct StepFault {
  const char* name;
  // Filled from lambdas that capture nothing, which convert to plain function pointers. A row
  // whose fault lies in the files themselves returns an empty handle.
  Handle (*spoil)(Steps&);
  bool (Steps::*step)() const;
  // The log's last line, and when given the one before it; and a file that must not arrive.
  const char* last_line;
  const char* line_before;
  // Null when the row has no file to check.
  const char* never;
};

constexpr char kSomePackFiles[] = "!Some of Eagle Watch's files could not be copied.";

// The folders' paths are known only at run time, so the texts carry {game} and {destination},
// which Filled replaces. The rows run with all four migrations on, so campaigns and plans are read
// too.
const StepFault kStepFaults[] = {
    {"a campaign that cannot be listed",
     [](Steps& s) { return LockFolder(s.game + "data\\save\\Alpha"); }, &Steps::CopyData,
     "!Could not read the game's files: {game}data\\save\\Alpha cannot be listed.", nullptr,
     "data/save/Alpha.cmp"},
    {"a campaign beside its look-alike",
     [](Steps& s) {
       // Both spellings exist, so taking the look-alike for the plain name would bring Lukasz.cmp
       // to the destination, which the row forbids.
       s.Add({"data\\save\\Lukasz.cmp"});
       s.AddLookAlike("data\\save\\Lukasz.cmp");
       return Handle();
     },
     &Steps::CopyData,
     "!Could not read the game's files: {game}data\\save\\?ukasz.cmp has letters in its name "
     "that are not in Windows' language for non-Unicode programs.",
     nullptr, "data/save/Lukasz.cmp"},
    {"music that cannot be listed", [](Steps& s) { return LockFolder(s.game + "MUSIC"); },
     &Steps::CopyTracks, "!Could not read the music: {game}MUSIC cannot be listed.", nullptr,
     "music/PUT MUSIC TRACKS HERE.txt"},
    {"a folder of the pack that cannot be listed",
     [](Steps& s) { return LockFolder(s.game + "data\\map\\MP01"); }, &Steps::CopyPack,
     "!Could not read Eagle Watch's files: {game}data\\map\\MP01 cannot be listed.", nullptr,
     nullptr},
    {"a campaign of the pack that cannot be listed",
     [](Steps& s) { return LockFolder(s.game + "data\\save\\Bravo"); }, &Steps::CopyPack,
     "!Could not read Eagle Watch's campaigns: {game}data\\save\\Bravo cannot be listed.", nullptr,
     "mpack/save/Bravo.mpc"},
    {"a campaign of the pack that cannot be read",
     [](Steps& s) { return Lock(s.game + "data\\save\\Bravo.mpc"); }, &Steps::CopyPack,
     kSomePackFiles, R"(!  could not copy mpack\save\Bravo.mpc (another program is using it))",
     nullptr},
    {"a file in the way of a campaign's folder",
     [](Steps& s) {
       // A file stands where the campaign's folder has to go. Bravo.mpc must then stay out as
       // well, so that no campaign appears without its saves.
       WriteText(s.destination + "mpack\\save\\Bravo", "");
       return Handle();
     },
     &Steps::CopyPack, kSomePackFiles,
     "!  could not copy mpack\\save\\Bravo\\mp01.sav (the file {destination}mpack\\save\\Bravo is "
     "in the way of its folder)",
     "mpack/save/Bravo.mpc"},
    {"a plan of the pack beside its look-alike",
     [](Steps& s) {
       // The text names a map of the mission pack, which makes this a plan for CopyPack to meet.
       WriteText(s.game + "data\\plan\\Lukasz.pln", "mp01.map");
       s.AddLookAlike("data\\plan\\Lukasz.pln");
       return Handle();
     },
     &Steps::CopyPack,
     "!Could not read Eagle Watch's plans: {game}data\\plan\\?ukasz.pln has letters in its name "
     "that are not in Windows' language for non-Unicode programs.",
     nullptr, "mpack/plan/Lukasz.pln"},
    {"a campaign's folder that ends in a dot",
     [](Steps& s) {
       // Without its extension, Echo..cmp is the campaign "Echo.", so its folder ends in a dot.
       // Ordinary Windows calls would drop that dot and make "Echo", hence the helpers that keep a
       // name as given.
       CopyOverFile(s.game + "data\\save\\Alpha.cmp", s.game + "data\\save\\Echo..cmp");
       MakeFolderAsNamed(s.game + "data\\save", L"Echo.");
       WriteAsNamed(s.game + "data\\save\\Echo.", L"m01.sav", "");
       return Handle();
     },
     &Steps::CopyData,
     "!Could not read the game's files: {game}data\\save\\Echo. ends in a dot or a space, which "
     "Windows leaves out of names.",
     nullptr, "data/save/Echo..cmp"},
    {"a plan with a device's name",
     [](Steps& s) {
       // Windows treats AUX as a device even with an extension. The row also forbids m01.pln, one
       // of the game's own files, so the bad name has to be found before that file is copied.
       WriteAsNamed(s.game + "data\\plan", L"AUX.pln", "m01.map");
       return Handle();
     },
     &Steps::CopyData,
     "!Could not read the game's files: {game}data\\plan\\AUX.pln has the name of a device, "
     "which Windows opens instead.",
     nullptr, "data/plan/m01.pln"},
    {"a campaign of the pack beside its look-alike",
     [](Steps& s) {
       s.AddLookAlike("data\\save\\Bravo.mpc");
       return Handle();
     },
     &Steps::CopyPack,
     "!Could not read Eagle Watch's campaigns: {game}data\\save\\?ravo.mpc has letters in its "
     "name that are not in Windows' language for non-Unicode programs.",
     nullptr, "mpack/save/Bravo.mpc"},
    {"a plan of the pack with a device's name",
     [](Steps& s) {
       WriteAsNamed(s.game + "data\\plan", L"NUL.pln", "mp01.map");
       return Handle();
     },
     &Steps::CopyPack,
     "!Could not read Eagle Watch's plans: {game}data\\plan\\NUL.pln has the name of a device, "
     "which Windows opens instead.",
     nullptr, nullptr},
    {"a plan of the pack that cannot be read",
     [](Steps& s) { return Lock(s.game + "data\\plan\\Rooftop.pln"); }, &Steps::CopyPack,
     kSomePackFiles, R"(!  could not copy mpack\plan\Rooftop.pln (another program is using it))",
     nullptr},
    {"a folder in the way of a plan",
     [](Steps& s) {
       // Makes a folder with the plan's full name, extension included, where the file should go.
       MakeFolders(s.destination + "mpack\\plan\\Rooftop.pln");
       return Handle();
     },
     &Steps::CopyPack, kSomePackFiles,
     R"(!  could not copy mpack\plan\Rooftop.pln (a folder of that name is in the way))", nullptr},
};

// With the folders of these steps in place of {game} and {destination}.
std::string Filled(std::string line, const Steps& steps) {
  // The first pair is written out to give the list its type, and the second follows it.
  for (const auto& [mark, folder] : {std::pair<std::string, std::string>{"{game}", steps.game},
                                     {"{destination}", steps.destination}}) {
    // Replaces the first occurrence of each mark, which is enough as long as no text in the table
    // repeats one.
    if (const size_t at = line.find(mark); at != std::string::npos) {
      line.replace(at, mark.size(), folder);
    }
  }
  return line;
}

// As for the game's own files: no listing passes for an empty one, and no player's file is lost.
TEST(CopyStepFaults, EachEndsTheInstallAndNamesTheCulprit) {
  for (const StepFault& fault : kStepFaults) {
    SCOPED_TRACE(fault.name);
    Steps steps;
    steps.state.options = {.migrate_campaigns = true,
                           .migrate_plans = true,
                           .migrate_eagle_watch_campaigns = true,
                           .migrate_eagle_watch_plans = true};
    // Declared after steps, so the lock is released before the sample's folders are deleted.
    const Handle lock = fault.spoil(steps);
    EXPECT_FALSE((steps.*fault.step)());
    // Stops here on an empty log, since back() on an empty vector is undefined.
    ASSERT_FALSE(steps.log.empty());
    EXPECT_EQ(steps.log.back(), Filled(fault.last_line, steps));
    if (fault.line_before) {
      EXPECT_EQ(steps.log.rbegin()[1], Filled(fault.line_before, steps));
    }
    if (fault.never) {
      EXPECT_FALSE(IsFile(steps.destination + fault.never));
    }
  }
}

// Names that Windows' calls cannot open, which other systems make: of files that are left out, and
// of music, which the game does without.
TEST_F(CopySteps, NamesThatNoFileNeedsStopNothing) {
  // Three of these names lie outside data/save and are counted with the sample's 2, which gives 5.
  // The look-alike of Alpha.cmp does not count, as no campaigns are being migrated.
  AddLookAlike("data\\texture\\smoke.rsb");
  AddLookAlike("data\\save\\Alpha.cmp");
  WriteAsNamed(game + "data\\texture", L"con.txt", "");
  MakeFolderAsNamed(game + "data\\map", L"m01.");
  WriteAsNamed(game + "data\\map\\m01.", L"m01.map", "");
  EXPECT_TRUE(CopyData());
  EXPECT_THAT(log, Contains("  (5 files that are not the game's own left out)"));

  AddLookAlike("MUSIC\\Track02.wav");
  MakeFolderAsNamed(game + "MUSIC", L"bonus ");
  WriteAsNamed(game + "MUSIC\\bonus ", L"Track99.wav", "");
  EXPECT_TRUE(CopyTracks());
  // The two spaces after "bonus" are right: one belongs to the folder's name. Both bad names are
  // logged as errors, yet the step succeeds and the two good tracks are counted.
  EXPECT_THAT(log, IsSupersetOf({"!  could not copy music\\?rack02.wav (music\\?rack02.wav has "
                                 "letters in its name that are not in Windows' language for "
                                 "non-Unicode programs)",
                                 "!  could not copy music\\bonus \\Track99.wav (music\\bonus  ends "
                                 "in a dot or a space, which Windows leaves out of names)",
                                 "  2 music files copied."}));
  EXPECT_THAT(FileNames(destination + "music"), ElementsAre("Track02.wav", "Track03.wav"));
}

TEST_F(CopySteps, TheMusicNoteStaysUntilThereIsMusic) {
  DeleteTree(game + "MUSIC");
  // A file of that name is no music.
  WriteText(game + "MUSIC", "");
  EXPECT_TRUE(CopyMusic(state, game, destination));
  RemoveFile(game + "MUSIC");
  MakeFolders(game + "MUSIC\\empty");
  CopyMusic(state, game, destination);
  // The size is taken after two runs without music, so a note that was added to instead of written
  // once would be longer.
  EXPECT_EQ(ReadText(destination + "music/PUT MUSIC TRACKS HERE.txt").size(), 231u);
  EXPECT_FALSE(IsFolder(destination + "music/empty"));

  Add({"MUSIC/Track02.ogg", "MUSIC/bonus/Track99.ogg"});
  CopyMusic(state, game, destination);
  // The exact list shows that the note is gone as soon as tracks arrive, and that tracks in a
  // subfolder count as music.
  EXPECT_THAT(FileNames(destination), ElementsAre("music/Track02.ogg", "music/bonus/Track99.ogg"));
  const char* no_music = "  no music in the source: made an empty music folder.";
  EXPECT_THAT(log, ElementsAre("Copying music ...", no_music, "Copying music ...", no_music,
                               "Copying music ...", "  2 music files copied."));
}

TEST_F(CopySteps, AnOlderMusicFolderGetsItsExactNameAndKeepsItsTracks) {
  // Windows finds Music and music alike, so copying into the old folder would work and leave the
  // old spelling. The list below compares letter case.
  WriteText(destination + "Music/Track09.ogg", "");
  CopyMusic(state, game, destination);
  EXPECT_THAT(FileNames(destination),
              ElementsAre("music/Track02.wav", "music/Track03.wav", "music/Track09.ogg"));
  EXPECT_THAT(log, Contains("  the Music folder is now called music"));
}

TEST_F(CopySteps, TheVoiceCodecKeepsItsSpellingAndCountsOnlyWhenWhole) {
  // Only half of the codec is in the game at first, and that is logged as if it were absent. Once
  // both files are there they are copied, and mvoice.vxp keeps the source's small letters although
  // the log writes MVoice.vxp.
  Add({"mvoice.vxp"});
  CopyVoiceCodec(state, game, destination);
  Add({"VCT32150.dll"});
  CopyVoiceCodec(state, game, destination);
  EXPECT_THAT(FileNames(destination), ElementsAre("VCT32150.dll", "mvoice.vxp"));
  EXPECT_THAT(log, ElementsAre(testing::HasSubstr("is not in the Rainbow Six folder"),
                               "  The voice codec (VCT32150.dll, MVoice.vxp) copied."));
}

}  // namespace

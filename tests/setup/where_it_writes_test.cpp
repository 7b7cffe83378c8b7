// Where, and under what name, the real HalvornSetup.exe writes: one setup at a time in a
// destination, work folders that are new for each run, temporary names that are nobody's, and no
// file through a link into the game's folders or out of the destination.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/text.h"
#include "setup/install/claim.h"
#include "setup/sample_install.h"
#include "setup/troubled_compiler.h"
#include "setup/window/form.h"
#include "setup/window_driver.h"
#include "support/process.h"

namespace {

using std::string;

string InUse(const string& destination) {
  return "Another setup is installing Halvorn in " + destination +
         ". Wait until it has finished, or choose another folder.";
}

string Replaced(string text, const string& mark, const string& value) {
  for (size_t at = text.find(mark); at != string::npos; at = text.find(mark, at + value.size())) {
    text.replace(at, mark.size(), value);
  }
  return text;
}

// The first setup waits in its compiler for as long as the gate is closed. A second one, from the
// console or the window, by any spelling of the folder, stops before it writes or deletes a thing.
TEST(OneSetup, ASecondSetupInTheSameDestinationStopsAtOnce) {
  SampleInstall sample;
  const string whole_setup = sample.setup;
  std::vector<string> saves;
  Handle first;
  {
    const Handle gate = OwnHandle(CreateEventA(nullptr, TRUE, FALSE, kCompilerGate));
    sample.ReplacePayload("TCC_EXE", TroubledCompiler());
    first = StartProcess(QuotedCommandLine(sample.SetupCommand()),
                         {.output = sample.scratch / "first.log"});
    const string compiler = sample.destination + "Halvorn setup - recompiling\\tcc.exe";
    ASSERT_TRUE(WaitFor([&] { return IsFile(compiler); }));

    SampleInstall second;
    second.setup = whole_setup;
    second.source = sample.source;
    second.destination = WithTrailingBackslash(ShortName(sample.destination));
    const ProgramResult refused = second.RunSetup({"--migrate"});
    EXPECT_THAT(refused.output, testing::EndsWith("\n" + InUse(second.destination) + "\n"));
    EXPECT_EQ(refused.exit_code, 1);

    const WindowDriver window(whole_setup);
    window.Type(kSource, sample.source);
    window.Type(kDestination, sample.destination);
    window.Click(kBuild);
    ASSERT_TRUE(WaitFor([&] { return window.IsEnabled(kBuild); }));
    EXPECT_THAT(window.Text(kLog), testing::EndsWith(InUse(sample.destination) + "\r\n"));

    // The first one's work and files are as it left them.
    EXPECT_TRUE(IsFile(compiler));
    EXPECT_FALSE(IsFolder(sample.destination + "data"));
    SetEvent(gate.get());
  }
  EXPECT_EQ(WaitForExitCode(first.get()), 1);
  sample.setup = whole_setup;
  EXPECT_EQ(sample.RunSetup().exit_code, 0);
  sample.ExpectPlays();
}

// What an ended run left is removed whole, whichever road the next run takes. A work folder that
// cannot be removed stops the run that needs it; the unpacked game is not needed from a game
// folder.
TEST(WorkFolders, ALeftoverIsRemovedWholeOrNotUsed) {
  const struct {
    const char* work;
    int exit_code;
    const char* why;
  } cases[] = {
      {"Halvorn setup - unpacked GOG files", 0, ", which an earlier setup left"},
      {"Halvorn setup - recompiling", 1, ", which the install makes anew"},
  };
  for (const auto& [work, exit_code, why] : cases) {
    SCOPED_TRACE(work);
    SampleInstall sample;
    const string stale = sample.destination + work + "\\data\\plan\\m01.pln";
    WriteText(stale, "a stale plan");
    ASSERT_EQ(sample.RunSetup().exit_code, 0);
    EXPECT_FALSE(sample.HasWorkFolder());
    EXPECT_EQ(ReadText(sample.destination + "data\\plan\\m01.pln"),
              ReadText(sample.game + "data\\plan\\m01.pln"));

    DeleteTree(sample.destination);
    WriteText(stale, "a stale plan");
    const Handle held = Lock(stale);
    const ProgramResult result = sample.RunSetup();
    EXPECT_THAT(result.output,
                testing::HasSubstr("\nCould not delete " + sample.destination + work + why +
                                   ": a program may be using a file in it.\n"));
    EXPECT_EQ(result.exit_code, exit_code);
    EXPECT_EQ(exit_code == 0, IsFile(sample.destination + "Halvorn.exe"));
  }
}

// A claim that a setup left, cut short or whole, is taken over; whatever else has the claim's name
// is somebody's, stays as it is, and is named as the cause. So is a file where a work folder goes.
TEST(OneSetup, AClaimReplacesOnlyWhatASetupLeft) {
  const struct {
    const char* name;
    const char* path;
    void (*make)(const string& path);
    const char* reason;  // empty when the install goes on
  } cases[] = {
      {"a claim that a power cut left", kClaimFile,
       [](const string& path) {
         WriteText(path, kClaimText);
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
       },
       ""},
      {"a claim cut short", kClaimFile,
       [](const string& path) {
         WriteText(path, "");
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
       },
       ""},
      {"a claim whose size reached the disk and its text did not", kClaimFile,
       [](const string& path) {
         WriteText(path, string(kClaimText.size(), '\0'));
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
       },
       ""},
      {"a file of the player's", kClaimFile, [](const string& path) { WriteText(path, "mine"); },
       "Could not write {path} (a file of that name is in the way)"},
      {"a read-only file", kClaimFile,
       [](const string& path) {
         WriteText(path, "");
         SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       "Could not write {path} (a file of that name is in the way)"},
      {"a folder", kClaimFile, [](const string& path) { WriteText(path + "\\mine", "mine"); },
       "Could not write {path} (a folder of that name is in the way)"},
      {"a file where the compiler's work goes", "Halvorn setup - recompiling",
       [](const string& path) { WriteText(path, "mine"); },
       "Could not create {path} (a file of that name is in the way)"},
      {"a file where the written files wait", "Halvorn setup - writing",
       [](const string& path) { WriteText(path, "mine"); }, ""},
  };
  for (const auto& [name, place, make, reason] : cases) {
    SCOPED_TRACE(name);
    SampleInstall sample;
    const string path = sample.destination + place;
    make(path);
    const auto before = ReadTree(sample.destination);
    const ProgramResult result = sample.RunSetup();
    if (*reason == '\0') {
      // A claim goes with the install; somebody's file stays.
      EXPECT_EQ(result.exit_code, 0) << result.output;
      EXPECT_EQ(IsFile(path), before.contains(place) && before.at(place) == "mine");
      EXPECT_EQ(OnDiskName(sample.destination + "Halvorn setup*"), IsFile(path) ? place : "");
    } else {
      // The player's entry bears a work folder's name, which ExpectFailed would take for one.
      EXPECT_THAT("\n" + result.output,
                  testing::EndsWith("\n" + Replaced(reason, "{path}", path) + "\n"));
      EXPECT_EQ(result.exit_code, 1);
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      EXPECT_TRUE(before == ReadTree(sample.destination));
    }
  }
}

// Wine cannot remove a link of the host, where Windows would remove it and make the folder anew;
// either way nothing goes through it.
TEST(WorkFolders, AreNeverFollowedThroughALink) {
  for (const char* work : {"Halvorn setup - unpacked GOG files", "Halvorn setup - recompiling"}) {
    SCOPED_TRACE(work);
    SampleInstall sample;
    const auto before = ReadTree(sample.game);
    MakeFolders(sample.destination);
    MakeFolderLink(sample.destination + work, sample.game + "data");
    const ProgramResult result = sample.RunSetup();
    EXPECT_THAT(result.output,
                testing::HasSubstr("Could not delete " + sample.destination + work + ", which "));
    EXPECT_THAT(result.output,
                testing::HasSubstr(": it is a link, which Windows did not remove.\n"));
    EXPECT_TRUE(before == ReadTree(sample.game));
  }
}

// The names of the claim and the work folders are the setup's own: a link there, to a file that
// looks like a claim, to nothing or to a folder, is replaced or removed as itself and never
// followed, and the install goes on. Wine cannot remove a link to a folder, so the written files
// wait beside their places then.
TEST(Links, AtTheSetupsOwnNamesAreTakenAwayAndNeverFollowed) {
  enum Kind { kToAHiddenEmptyFile, kToNothing, kToAFolder };
  const struct {
    const char* place;
    Kind kind;
  } cases[] = {
      {kClaimFile, kToAHiddenEmptyFile},
      {kClaimFile, kToNothing},
      {"Halvorn setup - writing", kToNothing},
      {"Halvorn setup - writing", kToAFolder},
      {"Halvorn setup - writing", kToAHiddenEmptyFile},
      {"Halvorn setup - recompiling", kToNothing},
      {"Halvorn setup - unpacked GOG files", kToNothing},
  };
  for (const auto& [place, kind] : cases) {
    SCOPED_TRACE(string(place) + ", link of kind " + std::to_string(kind));
    SampleInstall sample;
    const string outside = sample.scratch / "outside\\";
    WriteText(outside + "folder\\mine", "mine");
    WriteText(outside + "empty", "");
    SetFileAttributesA((outside + "empty").c_str(), FILE_ATTRIBUTE_HIDDEN);
    MakeFolders(sample.destination);
    const string path = sample.destination + place;
    switch (kind) {
      case kToAHiddenEmptyFile: MakeFileLink(path, outside + "empty"); break;
      case kToNothing: MakeDanglingLink(path, outside + "gone"); break;
      case kToAFolder: MakeFolderLink(path, outside + "folder"); break;
    }
    const auto before = ReadTree(outside);

    const ProgramResult result = sample.RunSetup();
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(before == ReadTree(outside));
    EXPECT_EQ(GetFileAttributesA((outside + "empty").c_str()) & FILE_ATTRIBUTE_HIDDEN,
              FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(OnDiskName(sample.destination + "Halvorn setup*"), kind == kToAFolder ? place : "");
    if (kind == kToAFolder) {
      EXPECT_THAT(result.output, testing::HasSubstr("\nCould not delete " + path +
                                                    ", which an earlier setup left: it is a "
                                                    "link, which Windows did not remove.\n"));
    }
  }
}

// A link in what an ended run left goes as itself, also where its name leaves no room for another
// name beside it: Wine would have deleted the game's file through it.
TEST(WorkFolders, ALinkInALeftoverGoesAsItselfWhateverItsName) {
  for (const char* work : {"Halvorn setup - unpacked GOG files", "Halvorn setup - recompiling"}) {
    for (const size_t length : {254, 255}) {
      SCOPED_TRACE(string(work) + ", a name of " + std::to_string(length));
      SampleInstall sample;
      MakeFileLink(sample.destination + work + "\\sub\\" + string(length, 'a'),
                   sample.game + "RainbowSix.exe");
      const auto game = ReadTree(sample.game);
      const ProgramResult result = sample.RunSetup();
      EXPECT_EQ(result.exit_code, 0) << result.output;
      EXPECT_TRUE(game == ReadTree(sample.game));
      EXPECT_FALSE(sample.HasWorkFolder());
    }
  }
}

struct LinkCase {
  const char* name;
  const char* link;
  const char* target;  // in the game's folder, or elsewhere when it begins with "/"
  std::vector<string> options;
  const char* reason;
};

// A link anywhere in what the install fills, into a game folder or out of the destination, is
// refused before anything is written, and named by the first file that would go through.
TEST(Links, NoFileLandsInAGameFolderOrOutsideTheDestination) {
  const LinkCase cases[] = {
      {"the pack's texts into the game's",
       "mpack\\text",
       "data\\text",
       {"--eaglewatch", "{cd}"},
       "{link} leads into the Rainbow Six folder, which the install must not change."},
      {"the saves into the game's",
       "data\\save",
       "data\\save",
       {"--migrate"},
       "{link} leads into the Rainbow Six folder, which the install must not change."},
      {"a map two folders down into the game's",
       "data\\map\\M01",
       "data\\map\\M01",
       {},
       "{link} leads into the Rainbow Six folder, which the install must not change."},
      {"the texts out of the destination",
       "data\\text",
       "/elsewhere",
       {},
       "{destination}data\\text\\interface\\english\\menu.txt leads outside {destination}, which "
       "the install must not write to."},
      {"the pack's plans out of the destination",
       "mpack\\plan",
       "/elsewhere",
       {"--eaglewatch", "--ewplans"},
       "{destination}mpack\\plan\\mp01.pln leads outside {destination}, which the install must "
       "not write to."},
      {"the pack's campaigns out of the destination",
       "mpack\\save",
       "/elsewhere",
       {"--eaglewatch", "--ewmigrate"},
       "{destination}mpack\\save\\Bravo\\mp01.sav leads outside {destination}, which the install "
       "must not write to."},
      {"the saves out of the destination",
       "data\\save",
       "/elsewhere",
       {"--migrate"},
       "{destination}data\\save\\ leads outside {destination}, which the install must not write "
       "to."},
      {"the music out of the destination",
       "music",
       "/elsewhere",
       {},
       "{destination}music\\ leads outside {destination}, which the install must not write to."},
      {"the mods out of the destination",
       "mods",
       "/elsewhere",
       {},
       "{destination}mods\\data\\ leads outside {destination}, which the install must not write "
       "to."},
  };
  for (const LinkCase& test : cases) {
    SCOPED_TRACE(test.name);
    SampleInstall sample;
    std::vector<string> options = test.options;
    for (string& option : options) {
      if (option == "{cd}") option = sample.MoveEagleWatchToCd({"ENGLISH"});
    }
    const string target =
        test.target[0] == '/' ? sample.scratch / (test.target + 1) : sample.game + test.target;
    MakeFolders(target);
    const string link = sample.destination + test.link;
    MakeFolders(link.substr(0, link.rfind('\\')));
    MakeFolderLink(link, target);
    const auto game = ReadTree(sample.game);
    const auto destination = ReadTree(sample.destination);

    const string reason =
        Replaced(Replaced(test.reason, "{link}", link), "{destination}", sample.destination);
    sample.ExpectFailed(sample.RunSetup(options), reason);
    EXPECT_TRUE(game == ReadTree(sample.game));
    EXPECT_TRUE(destination == ReadTree(sample.destination));
    if (test.target[0] == '/') {
      EXPECT_THAT(FileNames(target), testing::IsEmpty());
    }
  }
}

int64_t SizeOf(const string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return (int64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// The setup's own files at the top of the destination take their places as the game's files do: a
// link or a second name of a game file there is replaced, and the game's file stays as it was,
// read-only as it was made.
TEST(Links, TheSetupsOwnFilesReplaceALinkOrASecondNameAndNeverWriteThroughIt) {
  const char* const places[] = {"Halvorn.exe",
                                "avcodec-61.dll",
                                "Halvorn-recomp-RainbowSix.so",
                                "Halvorn-recomp-EagleWatch.so",
                                "Eagle Watch.lnk",
                                "VCT32150.dll"};
  for (const bool second_name : {false, true}) {
    for (const char* place : places) {
      SCOPED_TRACE(string(second_name ? "a second name at " : "a link at ") + place);
      SampleInstall sample;
      WriteText(sample.game + "VCT32150.dll", "the voice codec");
      WriteText(sample.game + "MVoice.vxp", "its driver");
      const string game_file = sample.game + "RainbowSixMP.exe";
      ASSERT_TRUE(SetFileAttributesA(game_file.c_str(), FILE_ATTRIBUTE_READONLY));
      MakeFolders(sample.destination);
      const string path = sample.destination + place;
      if (second_name) {
        ASSERT_TRUE(CreateHardLinkA(path.c_str(), game_file.c_str(), nullptr));
      } else {
        MakeFileLink(path, game_file);
      }
      const auto game = ReadTree(sample.game);

      const ProgramResult result = sample.RunSetup({"--eaglewatch"});
      EXPECT_EQ(result.exit_code, 0) << result.output;
      EXPECT_TRUE(game == ReadTree(sample.game));
      EXPECT_EQ(GetFileAttributesA(game_file.c_str()) & FILE_ATTRIBUTE_READONLY,
                FILE_ATTRIBUTE_READONLY);
      EXPECT_FALSE(ReadText(path) == game.at("RainbowSixMP.exe")) << "the game's file is there";
      SetFileAttributesA(game_file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

// The music folder of an earlier install is given its name in small letters, but a link of
// another letter case keeps its own: Wine would move the player's folder that it leads to.
TEST(Links, AMusicFolderThatIsALinkKeepsItsNameAndWhatItLeadsTo) {
  SampleInstall sample;
  WriteText(sample.destination + "my music\\mine.ogg", "mine");
  MakeFolderLink(sample.destination + "MUSIC", sample.destination + "my music");
  const ProgramResult result = sample.RunSetup();
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_THAT(result.output, testing::HasSubstr("\n  2 music files copied.\n"));
  EXPECT_THAT(FileNames(sample.destination + "my music"),
              testing::ElementsAre("Track02.wav", "Track03.wav", "mine.ogg"));
  EXPECT_EQ(OnDiskName(sample.destination + "music"), "MUSIC");
}

// Every file and folder under the destination, without reading a byte of the large ones.
std::vector<string> Entries(const string& destination) {
  std::vector<string> files;
  std::vector<string> folders;
  string failure;
  EXPECT_TRUE(ListTree(destination, "", files, folders, failure)) << failure;
  files.insert(files.end(), folders.begin(), folders.end());
  std::ranges::sort(files);
  return files;
}

// Ended at any moment of its copy steps, a setup leaves nothing that the next whole install keeps:
// no part of a file, under its own name or another, while the player's own files stay. The files
// that take most of the copy are large, so that most moments fall inside one.
TEST(EndedRuns, LeaveNothingThatTheNextInstallKeeps) {
  const std::vector<string> options = {"--migrate", "--plans", "--eaglewatch", "--ewmigrate",
                                       "--ewplans"};
  SampleInstall sample;
  constexpr int64_t kLarge = int64_t{64} << 20;
  const std::vector<string> large = {"data\\texture\\fence.rsb",   "data\\map\\M01\\bricks.rsb",
                                     "data\\plan\\Rooftop.pln",    "data\\plan\\mp01.pln",
                                     "data\\save\\Alpha\\m01.sav", "data\\save\\Bravo\\mp01.sav"};
  for (const string& file : large) Resize(sample.game + file, kLarge);
  const std::vector<string> players = {"Halvorn.exe~", "data\\plan\\~my plan.pln"};

  const string whole_destination = sample.destination;
  sample.destination = sample.scratch / "Whole\\";
  ASSERT_EQ(sample.RunSetup(options).exit_code, 0);
  const std::vector<string> whole = Entries(sample.destination);
  std::vector<string> large_copies;
  for (const string& entry : whole) {
    if (SizeOf(sample.destination + entry) == kLarge) large_copies.push_back(entry);
  }
  ASSERT_GE(large_copies.size(), large.size());
  sample.destination = whole_destination;

  for (const size_t moment : {0, 3, 10, 20, 30, 40, 50, 60}) {
    SCOPED_TRACE("ended after " + std::to_string(moment) + " entries");
    for (const string& file : players) WriteText(sample.destination + file, "the player's");
    const Handle setup = StartProcess(QuotedCommandLine(sample.SetupCommand(options)),
                                      {.output = sample.scratch / "ended.log"});
    // The setup changes the tree while it is listed, which may then fail; another look follows.
    ASSERT_TRUE(WaitFor([&] {
      std::vector<string> files;
      std::vector<string> folders;
      string failure;
      ListTree(sample.destination, "", files, folders, failure);
      return WaitForSingleObject(setup.get(), 0) == WAIT_OBJECT_0 ||
             files.size() + folders.size() >= moment + players.size() + 2;
    }));
    TerminateProcess(setup.get(), 1);
    WaitForSingleObject(setup.get(), INFINITE);

    ASSERT_EQ(sample.RunSetup(options).exit_code, 0);
    std::vector<string> expected = whole;
    expected.insert(expected.end(), players.begin(), players.end());
    std::ranges::sort(expected);
    const std::vector<string> found = Entries(sample.destination);
    std::vector<string> left;
    std::vector<string> missing;
    std::ranges::set_difference(found, expected, std::back_inserter(left));
    std::ranges::set_difference(expected, found, std::back_inserter(missing));
    EXPECT_THAT(left, testing::IsEmpty());
    EXPECT_THAT(missing, testing::IsEmpty());
    for (const string& file : players) {
      EXPECT_EQ(ReadText(sample.destination + file), "the player's");
    }
    for (const string& file : large_copies) {
      EXPECT_EQ(SizeOf(sample.destination + file), kLarge) << file;
    }
    DeleteTree(sample.destination);
  }
}

// An editor's backups beside the files that a reinstall replaces are the player's own.
TEST(TemporaryNames, AreNoPlayersFiles) {
  SampleInstall sample;
  ASSERT_EQ(sample.RunSetup().exit_code, 0);
  const std::vector<string> backups = {"Halvorn.exe~", "~alvorn.exe", "avutil-59.dll~",
                                       "data\\text\\interface\\english\\menu.txt~",
                                       "music\\Track02.wav~"};
  for (const string& backup : backups) WriteText(sample.destination + backup, backup);
  SetFileAttributesA((sample.destination + "avutil-59.dll~").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(sample.RunSetup().exit_code, 0);
  for (const string& backup : backups) EXPECT_EQ(ReadText(sample.destination + backup), backup);
}

// The migration's files pass through a name no longer than their own.
TEST(TemporaryNames, MakeNoPathFailWhoseOwnNameFits) {
  SampleInstall sample;
  MakeFolders(sample.destination);
  const string saves = sample.destination + "data\\save\\";
  const string name(248 - saves.size() - string("\\m01.sav").size(), 'c');
  WriteText(sample.game + "data\\save\\" + name + ".cmp", "campaign");
  WriteText(sample.game + "data\\save\\" + name + "\\m01.sav", "save");
  const ProgramResult result = sample.RunSetup({"--migrate"});
  EXPECT_THAT(result.output, testing::HasSubstr("saved campaigns migrated: 2 (4 files)"));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(ReadText(saves + name + "\\m01.sav"), "save");
}

}  // namespace

// The setup under Japanese Windows' code page, whose characters of two bytes hold the byte of "\"
// (ソ, 表) or of a letter: the second byte of ヂ is the lower case of the second byte of ア. Files
// are made and looked at through our own helpers, as the test's others take names for UTF-8.
#include <gmock/gmock.h>
#include <windows.h>

#include <regex>

#include "host/code_page.h"
#include "host/files.h"
#include "host/text.h"
#include "setup/install/copy_steps.h"
#include "setup/install/destination_length.h"
#include "setup/sample_install.h"

namespace {

using testing::Contains;

class CodePage932 : public testing::Test, protected SampleInstall {
 protected:
  void SetUp() override {
    ASSERT_EQ(GetACP(), 932u) << "run this as tests/support/under-code-page-932 would";
  }

  void Write(const std::string& path, const std::string& text) const {
    MakeFolders(path.substr(0, LastBackslash(path)));
    ASSERT_TRUE(WriteWholeFile(path, text.data(), text.size())) << path;
  }
  std::string Read(const std::string& path) const {
    Bytes bytes;
    return ReadWholeFile(path, bytes) ? std::string(bytes.begin(), bytes.end()) : "(none)";
  }
  // A folder in `scratch` of so many bytes, with its trailing backslash, mostly of two-byte letters
  // in names of 40, which the host's file system takes.
  std::string DestinationOf(size_t bytes, const ScratchFolder& in) const {
    std::string folder = in.Path();
    for (size_t letters = 1; folder.size() + 3 < bytes; ++letters) {
      folder += letters % 41 == 0 ? "\\" : a;
    }
    folder.resize(bytes - 1, 'x');
    return folder + "\\";
  }
  std::string DestinationOf(size_t bytes) const { return DestinationOf(bytes, scratch); }

  const std::string so = ToAnsi(L"\u30BD");
  const std::string table = ToAnsi(L"\u8868");
  const std::string a = ToAnsi(L"\u30A2");
  const std::string di = ToAnsi(L"\u30C2");
};

TEST_F(CodePage932, CampaignsOfTwoByteNamesMigrateWholeAndApart) {
  const std::string saves = game + "data\\save\\";
  for (const std::string& name : {so, table, a, di}) {
    Write(saves + name + ".cmp", name);
    Write(saves + name + "\\m01.sav", name + " m01");
  }
  // Not a French folder, though its bytes end in those of "\french".
  Write(game + "data\\text\\" + so + "french\\x.txt", "");
  std::vector<std::string> log;
  const SetupHost host{.log = [&](const std::string& line, bool) { log.push_back(line); },
                       .progress = [](int, int) {}};
  DestinationClaim claim;
  const InstallState state{{.migrate_campaigns = true}, host, claim};
  MakeFolders(destination);
  ASSERT_TRUE(CopyDataFolder(state, game, destination));

  EXPECT_THAT(log, Contains("  saved campaigns migrated: 5 (10 files)"));
  const std::string copies = destination + "data\\save\\";
  for (const std::string& name : {so, table, a, di}) {
    EXPECT_EQ(Read(copies + name + ".cmp"), name);
    EXPECT_EQ(Read(copies + name + "\\m01.sav"), name + " m01");
  }
  EXPECT_FALSE(IsFolder(destination + "data\\text\\" + so + "french"));
}

// Windows counts a path by its characters, which have two bytes each here; the game and its
// runtime, programs of the code page, hold their paths in MAX_PATH bytes. Through the installer
// there are more characters to spare than bytes, so either count can be the one that refuses.
TEST_F(CodePage932, ADestinationIsCountedInCharactersForWindowsAndInBytesForTheGame) {
  std::vector<std::string> log;
  const SetupHost host{.log = [&](const std::string& line, bool) { log.push_back(line); },
                       .runtime_name = "Halvorn.exe"};
  DestinationClaim claim;
  const InstallState state{{}, host, claim};
  const DestinationRoom longest = LongestDestination(state, /*unpacks=*/true);
  ASSERT_LT(longest.characters + 4, longest.bytes);
  // As many characters as Windows takes, and as many bytes as the game does.
  std::string destination = "C:\\";
  for (size_t letter = 0; letter < longest.bytes - longest.characters; ++letter) destination += a;
  destination += std::string(longest.characters - CharacterCount(destination) - 1, 'x') + "\\";
  ASSERT_EQ(destination.size(), longest.bytes);
  EXPECT_TRUE(LeavesRoomForTheFiles(state, destination, /*unpacks=*/true));
  EXPECT_THAT(log, testing::IsEmpty());

  EXPECT_FALSE(LeavesRoomForTheFiles(state, "C:\\x" + destination.substr(3), /*unpacks=*/true));
  std::string one_byte_more = destination;
  one_byte_more.replace(one_byte_more.find('x'), 1, a);
  EXPECT_FALSE(LeavesRoomForTheFiles(state, one_byte_more, /*unpacks=*/true));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_THAT(log[0], testing::HasSubstr(" has " + std::to_string(longest.characters + 1) +
                                         " characters, and the install's files need one of at "
                                         "most " +
                                         std::to_string(longest.characters) + "."));
  EXPECT_THAT(log[1], testing::HasSubstr(" has " + std::to_string(longest.bytes + 1) +
                                         " bytes in Windows' language for non-Unicode programs"));
}

// A destination of two-byte letters that Windows would take, but in which the game could not find
// its own program, stops before anything is written; the longest that the game takes plays.
TEST_F(CodePage932, TheGameFindsItsFilesInTheLongestDestinationThatInstalls) {
  destination = DestinationOf(270);
  const ProgramResult refused = RunSetup({"--eaglewatch"});
  std::smatch named;
  ASSERT_TRUE(std::regex_search(refused.output, named,
                                std::regex("bytes in Windows' language for non-Unicode programs, "
                                           "in which the game names its files, and they need one "
                                           "of at most (\\d+)\\.")))
      << refused.output;
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_FALSE(IsFolder(destination));

  destination = DestinationOf(std::stoul(named[1]));
  ASSERT_EQ(destination.size(), std::stoul(named[1]));
  const ProgramResult result = RunSetup({"--eaglewatch"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  ExpectPlays();
  ExpectPlaysEagleWatch();
}

// The player's campaigns and plans are opened by the game too, so their paths in the destination
// must fit in its MAX_PATH bytes as well, and one that does not stops the install before anything
// is written. In a destination of 222 bytes that has far fewer characters, names of ordinary length
// pass it; one of 259 bytes is the longest that the game opens.
TEST_F(CodePage932, APlayersFileTooLongForTheGameInBytesIsRefusedFirst) {
  const std::string campaign = "Operation Nightfall Alpha";
  const std::string plan = "Embassy assault, second try.pln";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // in the game's data folder
    std::vector<std::string> options;
    std::vector<std::string> too_long;  // in the destination, in the order of the lines
    const char* closing;
  } cases[] = {
      {"a campaign",
       {{"save\\" + campaign + ".cmp", ""}, {"save\\" + campaign + "\\m01.sav", ""}},
       {"--migrate"},
       {"data\\save\\" + campaign + "\\m01.sav", "data\\save\\" + campaign + ".cmp"},
       "Some files could not be copied."},
      {"a plan",
       {{"plan\\" + plan, "m01.map"}},
       {"--plans"},
       {"data\\plan\\" + plan},
       "Some files could not be copied."},
      {"a campaign of the pack",
       {{"save\\" + campaign + ".mpc", ""}},
       {"--eaglewatch", "--ewmigrate"},
       {"mpack\\save\\" + campaign + ".mpc"},
       "Some of Eagle Watch's files could not be copied."},
      {"a plan of the pack",
       {{"plan\\" + plan, "mp01.map"}},
       {"--eaglewatch", "--ewplans"},
       {"mpack\\plan\\" + plan},
       "Some of Eagle Watch's files could not be copied."},
  };
  for (const auto& [name, files, options, too_long, closing] : cases) {
    SCOPED_TRACE(name);
    SampleInstall sample;
    for (const auto& [file, contents] : files) Write(sample.game + "data\\" + file, contents);
    sample.destination = DestinationOf(222, sample.scratch);
    const ProgramResult result = sample.RunSetup(options);
    std::vector<std::string> expected;
    for (const std::string& file : too_long) {
      ASSERT_LT(CharacterCount(sample.destination + file), 200u);
      expected.push_back("  could not copy " + file + " (its path is too long for the game: " +
                         std::to_string((sample.destination + file).size()) +
                         " bytes in Windows' language for non-Unicode programs, of which the game "
                         "takes 259)");
    }
    expected.emplace_back(closing);
    const std::vector<std::string> lines = Lines(result.output);
    ASSERT_GE(lines.size(), expected.size()) << result.output;
    EXPECT_THAT(std::vector(lines.end() - expected.size(), lines.end()),
                testing::ElementsAreArray(expected));
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_FALSE(IsFolder(sample.destination));
  }

  // data\plan\ and a name of 27 letters.
  const std::string longest = "Embassy assault, second.pln";
  Write(game + "data\\plan\\" + longest, "m01.map");
  destination = DestinationOf(222);
  ASSERT_EQ((destination + "data\\plan\\" + longest).size(), 259u);
  const ProgramResult result = RunSetup({"--plans"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(Read(destination + "data\\plan\\" + longest), "m01.map");
  ExpectPlays();
}

TEST_F(CodePage932, AGameInAFolderOfTwoByteNamesInstallsAsAnyOther) {
  SampleInstall ascii;
  ASSERT_EQ(ascii.RunSetup({"--migrate", "--plans", "--eaglewatch", "--ewmigrate", "--ewplans"})
                .exit_code,
            0);

  source = scratch / (ToAnsi(L"\u30B2\u30FC\u30E0") + so + "\\");
  destination = scratch / (ToAnsi(L"\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB") + table + "\\");
  ASSERT_TRUE(RenameFile(game.substr(0, game.size() - 1), source.substr(0, source.size() - 1)));
  const ProgramResult result =
      RunSetup({"--migrate", "--plans", "--eaglewatch", "--ewmigrate", "--ewplans"});
  EXPECT_THAT(result.output, testing::HasSubstr("\nHalvorn is installed in " + destination + "\n"));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  ExpectPlays();

  // The test's helpers read only trees of names that they can spell. The shortcut holds the path.
  const std::string installed = scratch / "installed";
  ASSERT_TRUE(RenameFile(destination.substr(0, destination.size() - 1), installed));
  auto files = ReadTree(installed);
  auto ascii_files = ReadTree(ascii.destination);
  EXPECT_EQ(files.erase("Eagle Watch.lnk") + ascii_files.erase("Eagle Watch.lnk"), 2u);
  EXPECT_TRUE(files == ascii_files);
}

}  // namespace

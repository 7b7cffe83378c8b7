// Names of the player's files and folders, as the real HalvornSetup.exe takes them in console mode:
// names with letters that the code page lacks, and names that Windows' calls change or open as a
// device, which other systems make. A name stops the install only where the install would take that
// file, and then before anything is written; where the player's folder itself cannot be named, the
// reason says so.
#include <gmock/gmock.h>

#include <filesystem>
#include <set>

#include "host/files.h"
#include "setup/gog/inno_script.h"
#include "setup/sample_install.h"
#include "support/process.h"

namespace {

using std::string;

const string kBeyondCodePage =
    " has letters in its name that are not in Windows' language for non-Unicode programs.";
const string kEndsInDotOrSpace = " ends in a dot or a space, which Windows leaves out of names.";
const string kDevice = " has the name of a device, which Windows opens instead.";

struct Trial : SampleInstall {
  std::vector<string> options;
};

struct Refusal {
  const char* name;
  // Spoils the game or the folders, and returns the line with which the install must end.
  string (*spoil)(Trial&);
};

const Refusal kRefusals[] = {
    {"a campaign beyond the code page",
     [](Trial& s) -> string {
       s.options = {"--migrate"};
       WriteAsNamed(s.game + "data\\save", L"\u0141ukasz.cmp", "");
       return "Could not read the game's files: " + s.game + "data\\save\\?ukasz.cmp" +
              kBeyondCodePage;
     }},
    {"a campaign's folder that ends in a dot",
     [](Trial& s) -> string {
       s.options = {"--migrate"};
       CopyOverFile(s.game + "data\\save\\Alpha.cmp", s.game + "data\\save\\Echo..cmp");
       MakeFolderAsNamed(s.game + "data\\save", L"Echo.");
       WriteAsNamed(s.game + "data\\save\\Echo.", L"m01.sav", "");
       return "Could not read the game's files: " + s.game +
              "data\\save\\Echo. ends in a dot or a space, which Windows leaves out of names.";
     }},
    // Read as the device, it would never end.
    {"a plan named AUX",
     [](Trial& s) -> string {
       s.options = {"--plans"};
       WriteAsNamed(s.game + "data\\plan", L"AUX.pln", "m01.map");
       return "Could not read the game's files: " + s.game +
              "data\\plan\\AUX.pln has the name of a device, which Windows opens instead.";
     }},
    {"a plan of the pack named COM1",
     [](Trial& s) -> string {
       s.options = {"--eaglewatch", "--ewplans"};
       WriteAsNamed(s.game + "data\\plan", L"COM1.pln", "mp01.map");
       return "Could not read Eagle Watch's plans: " + s.game +
              "data\\plan\\COM1.pln has the name of a device, which Windows opens instead.";
     }},
    {"a destination beyond the code page, which exists",
     [](Trial& s) -> string {
       std::filesystem::create_directory(std::filesystem::path(s.scratch.Path()) / L"\u0141ukasz");
       s.destination = s.scratch / "?ukasz\\Halvorn\\";
       return "The destination cannot be used: " + s.scratch / "?ukasz" + kBeyondCodePage;
     }},
    // Windows would make another folder than the one typed, or none, or open a device in its place.
    {"a destination in a folder typed with a space at its end",
     [](Trial& s) -> string {
       s.destination = s.scratch / "Games \\Halvorn\\";
       return "The destination cannot be used: " + s.scratch / "Games " + kEndsInDotOrSpace;
     }},
    {"the same through the installer",
     [](Trial& s) -> string {
       InnoScript script("");
       for (const auto& [name, contents] : ReadTree(s.game)) script.Add(name, contents);
       s.source = s.scratch / "setup.exe";
       WriteText(s.source, script.Compile());
       s.destination = s.scratch / "Games \\Halvorn\\";
       return "The destination cannot be used: " + s.scratch / "Games " + kEndsInDotOrSpace;
     }},
    {"a destination in a folder whose name ends in a dot and a space",
     [](Trial& s) -> string {
       s.destination = s.scratch / "Games. \\Halvorn";
       return "The destination cannot be used: " + s.scratch / "Games. " + kEndsInDotOrSpace;
     }},
    {"a destination named AUX",
     [](Trial& s) -> string {
       s.destination = s.scratch / "AUX";
       return "The destination cannot be used: " + s.scratch / "AUX" + kDevice;
     }},
    {"a destination in a folder named COM1",
     [](Trial& s) -> string {
       s.destination = s.scratch / "COM1\\Halvorn";
       return "The destination cannot be used: " + s.scratch / "COM1" + kDevice;
     }},
    {"a game folder beyond the code page",
     [](Trial& s) -> string {
       std::filesystem::rename(s.scratch / "Rainbow Six",
                               std::filesystem::path(s.scratch.Path()) / L"\u0141g");
       s.source = s.scratch / "?g\\";
       return "The Rainbow Six folder cannot be used: " + s.scratch / "?g" + kBeyondCodePage;
     }},
    {"an Eagle Watch CD beyond the code page",
     [](Trial& s) -> string {
       std::filesystem::rename(s.MoveEagleWatchToCd({"ENGLISH"}),
                               std::filesystem::path(s.scratch.Path()) / L"\u0141cd");
       s.options = {"--eaglewatch", s.scratch / "?cd\\"};
       return "The Eagle Watch folder cannot be used: " + s.scratch / "?cd" + kBeyondCodePage;
     }},
};

// Every file and folder, as other systems name them.
std::set<std::filesystem::path> Entries(const string& folder) {
  const std::filesystem::recursive_directory_iterator entries(folder);
  return {begin(entries), end(entries)};
}

// The names reach the setup as an ANSI command line would give them, with "?" for what the code
// page lacks.
TEST(Names, ThoseThatTheInstallWouldTakeAreRefusedBeforeAFileIsWritten) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    Trial trial;
    const string line = refusal.spoil(trial);
    const auto before = Entries(trial.scratch.Path());
    trial.ExpectFailed(trial.RunSetup(trial.options), line);
    EXPECT_FALSE(IsFolder(trial.destination));
    EXPECT_EQ(Entries(trial.scratch.Path()), before);
  }
}

// In a path that begins with \\?\ or \\.\, Windows takes no name for a device's.
TEST(Names, ADestinationByADevicePathIsTakenAsTyped) {
  for (const char* prefix : {R"(\\?\)", R"(\\.\)"}) {
    SCOPED_TRACE(prefix);
    SampleInstall sample;
    sample.destination = prefix + sample.scratch / "COM1\\Halvorn\\";
    const ProgramResult result = sample.RunSetup();
    ASSERT_EQ(result.exit_code, 0) << result.output;
    sample.ExpectPlays();
  }
}

// Windows drops a dot or a space at the end of the path and a dot at a folder's end, as every
// program sees it do, so the install goes where it takes the folder to be.
TEST(Names, ADestinationIsTheFolderThatWindowsTakesItFor) {
  for (const char* typed : {"Halvorn.", "Halvorn ", "Halvorn...", "Games.\\Halvorn"}) {
    SCOPED_TRACE(typed);
    SampleInstall sample;
    sample.destination = sample.scratch / typed;
    const ProgramResult result = sample.RunSetup();
    ASSERT_EQ(result.exit_code, 0) << result.output;
    sample.destination = FullPath(sample.destination) + "\\";
    sample.ExpectPlays();
  }
}

TEST(Names, ThoseThatNoFileNeedsStopNothing) {
  SampleInstall sample;
  WriteAsNamed(sample.game + "data\\texture", L"notes \u2713.txt", "");
  WriteAsNamed(sample.game + "data\\save", L"\u0141ukasz.cmp", "");
  WriteAsNamed(sample.game + "data\\plan", L"AUX.pln", "");
  MakeFolderAsNamed(sample.game + "data\\save", L"Echo.");
  WriteAsNamed(sample.game + "MUSIC", L"\u0141ukasz.wav", "");
  const ProgramResult result = sample.RunSetup({"--eaglewatch"});
  EXPECT_THAT(Lines(result.output),
              testing::Contains("  could not copy music\\?ukasz.wav (music\\?ukasz.wav" +
                                kBeyondCodePage.substr(0, kBeyondCodePage.size() - 1) + ")"));
  EXPECT_EQ(result.exit_code, 0) << result.output;
  sample.ExpectPlaysEagleWatch();
}

}  // namespace

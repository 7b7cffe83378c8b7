// What can go wrong for the real HalvornSetup.exe in console mode. Each fault must end in its own
// error line and exit code 1, leave no work folder, and leave the game's folder as it was.
#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <span>

#include <windows.h>

#include <tlhelp32.h>

#include "host/files.h"
#include "host/text.h"
#include "setup/sample_install.h"
#include "setup/troubled_compiler.h"
#include "support/process.h"

namespace {

using std::string;

// Expected as it stands for a wrong program; for a cut one, the reason follows in brackets.
const string kAdvice =
    "Please use an unprotected v1.04 RainbowSix.exe, such as the one in the GOG version of the "
    "game.";
const string kHoldsTheGame = "The destination holds a copy of the game. Choose another folder.";

// Each fault spoils something, and returns the line with which the install must end.
struct Trial : SampleInstall {
  // "--eaglewatch" stays last, since a fault that moves the mission pack appends its folder, which
  // the parser takes as this option's value.
  std::vector<string> options = {"--eaglewatch"};
  // Keeps a file held while the setup runs. As a member of the derived struct it is released
  // before SampleInstall is destroyed.
  Handle lock;
};

// A plain function pointer takes a lambda without captures and lets the tables be constexpr. The
// lambda must return exactly a string, so one that returns a literal, or has a literal in one
// place and a string in another, spells out "-> string". The line is made at run time because it
// often holds the trial's own paths.
struct Fault {
  const char* name;
  string (*spoil)(Trial&);
};

// Moves the folder, given with its trailing backslash, and returns where it is now.
string Move(const string& folder, const string& to) {
  // A rename needs the parent of the new place to exist. For a `to` that ends in "mpack\cd", the
  // folders up to "mpack" are made, and the moved folder itself becomes "cd". `to` therefore has
  // no trailing backslash, while the result has one, like the other folders here.
  MakeFolders(to.substr(0, to.rfind('\\')));
  RenameFile(folder.substr(0, folder.size() - 1), to);
  return to + "\\";
}

// `folder` is relative to the destination, which ends in a backslash, and is spelled as the
// install spells it: a game moved into "Music" is still reported as inside "music".
string ChangedFolder(const Trial& t, const string& what, const string& folder) {
  return what + " cannot be inside " + t.destination + folder + ", which the install changes.";
}

void StampProgram(const string& path, uint32_t timestamp) {
  string program = ReadText(path);
  // In a Windows executable the four bytes at 0x3C give the offset of the PE header. The timestamp
  // is 8 bytes into that header, after the signature (4), the machine (2) and the number of
  // sections (2). Four bytes replace four, so nothing else in the program moves or changes.
  const uint32_t header = *reinterpret_cast<const uint32_t*>(program.data() + 0x3C);
  program.replace(header + 8, 4, reinterpret_cast<const char*>(&timestamp), 4);
  WriteText(path, program);
}

// Each fault gets a fresh Trial, so that none sees what another spoiled. With writes_nothing the
// whole scratch folder must stay as it was, destination included; otherwise the install may have
// begun to write, and just the game's folder is compared.
void ExpectEachToFail(std::span<const Fault> faults, bool writes_nothing) {
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    Trial trial;
    const string line = fault.spoil(trial);
    // Read after the spoiling, so that the fault's own changes belong to the state that must be
    // kept.
    const auto before = writes_nothing ? ReadTree(trial.scratch.Path()) : ReadTree(trial.game);
    // Some faults make the destination themselves, as those with links do, so the check below asks
    // for no change rather than for no folder.
    const bool had_destination = IsFolder(trial.destination);
    trial.ExpectFailed(trial.RunSetup(trial.options), line);
    EXPECT_TRUE(before == ReadTree(writes_nothing ? trial.scratch.Path() : trial.game));
    if (writes_nothing) {
      EXPECT_EQ(IsFolder(trial.destination), had_destination);
    }
  }
}

// Run with writes_nothing, so a new entry belongs here only if the setup can refuse it before it
// touches the destination. A failure that shows later goes into kFailuresOnTheWay.
constexpr Fault kBadInputs[] = {
    {"the source, spelled differently",
     [](Trial& t) -> string {
       // Windows resolves "x\.." by the text alone, so x need not exist, and it ignores case. The
       // path thus names the game's folder, though its text differs.
       t.destination = t.scratch / R"(x\..\RAINBOW SIX)";
       return "The destination must be a different folder from the Rainbow Six folder.";
     }},
    {"inside the source",
     [](Trial& t) -> string {
       t.destination = t.game + "Halvorn\\";
       return "The destination cannot be inside the Rainbow Six folder.";
     }},
    {"inside the source by its short name",
     [](Trial& t) -> string {
       // The short name differs in text from the long one, so looking for the source's path at the
       // start of the destination's would miss this.
       t.destination = ShortName(t.game) + "Halvorn\\";
       return "The destination cannot be inside the Rainbow Six folder.";
     }},
    {"the source in the destination's music folder",
     [](Trial& t) {
       t.source = Move(t.game, t.destination + "Music");
       return ChangedFolder(t, "The Rainbow Six folder", "music");
     }},
    {"the mission pack's folder in the destination's mpack folder",
     [](Trial& t) {
       // The pack is moved twice: out of the game's folder into a CD's layout, then to where the
       // install would write its own copy of the pack. The path returned becomes the value of
       // "--eaglewatch".
       t.options.push_back(Move(t.MoveEagleWatchToCd({"ENGLISH"}), t.destination + "mpack\\cd"));
       return ChangedFolder(t, "The Eagle Watch folder", "mpack");
     }},
    {"the mission pack's folder",
     [](Trial& t) -> string {
       t.destination = t.MoveEagleWatchToCd({"ENGLISH"});
       // The same folder again, but in lower case and without the trailing backslash that the
       // destination has.
       t.options.push_back(t.scratch / "eagle watch cd");
       return "The destination must be a different folder from the Eagle Watch folder.";
     }},
    {"a link from the destination's data folder into the game's",
     [](Trial& t) -> string {
       // The destination has to exist before a link can be made in it. Its path lies outside the
       // game's folder, but files written to its data folder would land in the game's, so the
       // link's target is what counts.
       MakeFolders(t.destination);
       MakeFolderLink(t.destination + "data", t.game + "data");
       return t.destination +
              "data leads into the Rainbow Six folder, which the install must not "
              "change.";
     }},
    {"a link from the destination's mission pack folder into the Eagle Watch CD",
     [](Trial& t) -> string {
       const string cd = t.MoveEagleWatchToCd({"ENGLISH"});
       t.options.push_back(cd);
       MakeFolders(t.destination);
       MakeFolderLink(t.destination + "mpack", cd + "data");
       return t.destination +
              "mpack leads into the Eagle Watch folder, which the install must not "
              "change.";
     }},
    {"another copy of the game",
     [](Trial& t) {
       // The contents are no program at all: the file's name alone is enough for the refusal.
       WriteText(t.destination + "RainbowSix.exe", "any version");
       return kHoldsTheGame;
     }},
    {"the mission pack's folder by another name",
     [](Trial& t) -> string {
       t.destination = t.MoveEagleWatchToCd({"GERMAN"});
       t.options.push_back(R"(\\?\)" + t.destination);
       return "The destination must be a different folder from the Eagle Watch folder.";
     }},
    {"a file in the destination's way",
     [](Trial& t) {
       WriteText(t.scratch / "My Halvorn", "");
       return "Could not create " + t.destination + " (a file of that name is in the way)";
     }},
    {"no game",
     [](Trial& t) {
       t.source = t.scratch / "nowhere\\";
       return "RainbowSix.exe was not found in " + t.source;
     }},
    {"a file that is no installer",
     [](Trial& t) {
       t.source = t.game + "RainbowSix.exe";
       return t.source +
              " is not the GOG installer of Rainbow Six. Choose the installer, or "
              "your Rainbow Six folder.";
     }},
    {"another program",
     [](Trial& t) {
       CopyOverFile(t.game + "RainbowSixMP.exe", t.game + "RainbowSix.exe");
       return kAdvice;
     }},
    {"a cut program",
     [](Trial& t) {
       Resize(t.game + "RainbowSix.exe", 1000);
       return kAdvice + " (This RainbowSix.exe cannot be used: the file is too small.)";
     }},
    {"no data",
     [](Trial& t) {
       DeleteTree(t.game + "data");
       return "The data folder was not found in " + t.game;
     }},
    {"none of the game's files",
     [](Trial& t) {
       DeleteTree(t.game + "data");
       // The data folder exists and holds a file, so this is not the "no data" case above. A file
       // in the French text folder is not one that the install takes, so it does not count as the
       // game's.
       WriteText(t.game + "data\\text\\french\\mod.txt", "");
       return "None of the game's files were found in " + t.game + "data";
     }},
    {"no constants",
     [](Trial& t) {
       RemoveFile(t.game + "Constants.txt");
       return "Constants.txt was not found in " + t.game;
     }},
    {"no mission pack",
     [](Trial& t) -> string {
       // RainbowSixMP.exe is still there, so the program without its map data must not pass for
       // the mission pack.
       DeleteTree(t.game + "data\\map\\MP01");
       return "Eagle Watch was not found: choose the Eagle Watch CD (or a copy of it), the "
              "folder "
              "with ENGLISH\\RainbowSixMP.exe and data, or untick Install Eagle Watch.";
     }},
    {"another program as the mission pack",
     [](Trial& t) -> string {
       CopyOverFile(t.game + "RainbowSix.exe", t.game + "RainbowSixMP.exe");
       return "This RainbowSixMP.exe cannot be used: it is not the English, French or German "
              "Eagle Watch executable.";
     }},
    {"a language that the mission pack does not speak",
     [](Trial& t) -> string {
       // The language must be a full word; "en" is not taken as short for english.
       t.options = {"--eaglewatch", "--language", "en"};
       return "Eagle Watch's language must be english, french or german.";
     }},
    {"German from the English mission pack in the game folder",
     [](Trial& t) -> string {
       t.options = {"--eaglewatch", "--language", "german"};
       return "This RainbowSixMP.exe cannot be used: it is not the German Eagle Watch executable.";
     }},
    {"English from the German mission pack in the game folder",
     [](Trial& t) -> string {
       // Apart from these four bytes the program is the sample's own, so the timestamp alone is
       // enough for it not to be taken as the English one.
       StampProgram(t.game + "RainbowSixMP.exe", 0x3676D5B7);
       return "This RainbowSixMP.exe cannot be used: it is not the English Eagle Watch "
              "executable.";
     }},
    {"German from an English CD",
     [](Trial& t) -> string {
       // The CD is made with ENGLISH alone, so this ends in a file that cannot be read, not in a
       // program of the wrong language as in the game folder. Just the start of the line is given.
       t.options = {"--eaglewatch", t.MoveEagleWatchToCd({"ENGLISH"}), "--language", "german"};
       return "Could not read ";
     }},
};

TEST(ConsoleFaults, BadInputIsRefusedBeforeAFileIsWritten) {
  ExpectEachToFail(kBadInputs, /*writes_nothing=*/true);
}

// The reason comes without a full stop, as one is added here.
string NotRecompiled(const string& reason) {
  return "Rainbow Six could not be recompiled: " + reason +
         ". Halvorn runs the game only from its recompiled code, so it is not installed.";
}

// These show once the install is under way, so the destination may hold files afterwards. The
// game's folder must still be unchanged.
constexpr Fault kFailuresOnTheWay[] = {
    {"a library that cannot be written",
     [](Trial& t) {
       // A folder under the library's own name, which no file can then take.
       MakeFolders(t.destination + "swscale-8.dll");
       return "Could not write " + t.destination +
              "swscale-8.dll (a folder of that name is in the way)";
     }},
    {"a running game",
     [](Trial& t) {
       // The held file stands for a program that is running: to the setup, both are a file that it
       // cannot write.
       t.lock = Lock(t.destination + "Halvorn.exe");
       return "Could not write " + t.destination + "Halvorn.exe (is Halvorn running?)";
     }},
    {"a file in the data folder's way",
     [](Trial& t) {
       WriteText(t.destination + "data", "");
       return "Could not create " + t.destination + "data (a file of that name is in the way)";
     }},
    {"locked constants",
     [](Trial& t) -> string {
       t.lock = Lock(t.destination + "data\\Constants.txt");
       return "Could not copy Constants.txt (another program is using it)";
     }},
    {"a locked file of the mission pack",
     [](Trial& t) -> string {
       // A file of the pack that fails does not end the output with its own name, as Constants.txt
       // does above, but with a line for the pack as a whole.
       t.lock = Lock(t.destination + "mpack\\map\\MP01.map");
       return "Some of Eagle Watch's files could not be copied.";
     }},
    {"a compiler that fails at length",
     [](Trial& t) {
       t.ReplacePayload("TCC_EXE", TroubledCompiler());
       string output =
           "[-nostdinc][-nostdlib][-shared][-I.][rc_game.c][libtcc1.a][-o][recompiled.so]";
       output.resize(300, 'x');
       return NotRecompiled("TinyCC stopped: " + output);
     }},
    {"no compiler library",
     [](Trial& t) {
       t.RemovePayload("TCC_LIB");
       return NotRecompiled("this setup program is damaged (TinyCC is missing from it)");
     }},
    {"no FFmpeg",
     [](Trial& t) -> string {
       t.RemovePayload("FF_SWSCALE");
       return "This setup program is damaged (FFmpeg is missing from it).";
     }},
    {"no runtime",
     [](Trial& t) -> string {
       t.RemovePayload("RUNTIME");
       return "This setup program is damaged (Halvorn is missing from it).";
     }},
};

TEST(ConsoleFaults, AFailureOnTheWayEndsTheInstall) {
  ExpectEachToFail(kFailuresOnTheWay, /*writes_nothing=*/false);
}

// Whether a process runs the program, which is given by its full path.
bool IsRunning(const string& program) {
  const Handle snapshot = OwnHandle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  // Process32First fails unless dwSize is set beforehand.
  PROCESSENTRY32 entry{.dwSize = sizeof entry};
  for (BOOL more = Process32First(snapshot.get(), &entry); more;
       more = Process32Next(snapshot.get(), &entry)) {
    // The snapshot gives a program's file name without its folder, and another tcc.exe could be
    // running, so each process is asked for its full path. One that may not be opened gives a null
    // handle and is passed over.
    const Handle process =
        OwnHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    char path[2 * MAX_PATH];
    // Goes in as the size of the buffer and comes back as the length of the path without its
    // closing null, which is why the string below is built from both.
    DWORD length = sizeof path;
    if (process && QueryFullProcessImageNameA(process.get(), 0, path, &length) &&
        ToLower({path, length}) == ToLower(program)) {
      return true;
    }
  }
  return false;
}

TEST(ConsoleFaults, AKilledSetupLeavesNoCompilerAndTheNextInstallIsWhole) {
  // The event must exist before the compiler starts, as the two meet by its name. It is made
  // unset, and stays set once it is set. The destructor opens the gate even when an ASSERT leaves
  // the test early.
  struct Gate {
    ~Gate() { SetEvent(event.get()); }  // The compiler would otherwise wait for ever.
    Handle event = OwnHandle(CreateEventA(nullptr, TRUE, FALSE, kCompilerGate));
  } const gate;
  SampleInstall sample;
  // ReplacePayload points the sample at a setup program with the other compiler, so the path of
  // the whole one is kept for the second install.
  const string whole_setup = sample.setup;
  sample.ReplacePayload("TCC_EXE", TroubledCompiler());
  const string compiler = sample.destination + "Halvorn setup - recompiling\\tcc.exe";
  const Handle setup =
      StartProcess(QuotedCommandLine(sample.SetupCommand()), {.output = sample.scratch / "log"});
  // The compiler waits at the gate, so once it is seen running, the setup is sure to be killed in
  // the middle of recompiling.
  ASSERT_TRUE(WaitFor([&] { return IsRunning(compiler); }));

  TerminateProcess(setup.get(), 1);
  // The gate is still closed, so the compiler cannot have finished by itself: it must end because
  // the setup did.
  EXPECT_TRUE(WaitFor([&] { return !IsRunning(compiler); }));
  sample.setup = whole_setup;
  // Installs over what the killed run left in the destination, its work folder included.
  EXPECT_EQ(sample.RunSetup().exit_code, 0);
  sample.ExpectPlays();
}

// A compiler file that an ended setup left, and that a program holds, is not taken for this run's.
// The work folder stays, as it could not be deleted.
TEST(ConsoleFaults, ACompilerFileThatCannotBeWrittenIsNamed) {
  for (const char* name : {"tcc.exe", "libtcc1.a"}) {
    SCOPED_TRACE(name);
    const SampleInstall sample;
    const string work = sample.destination + "Halvorn setup - recompiling";
    const Handle lock = Lock(work + "\\" + name);
    const ProgramResult result = sample.RunSetup();
    EXPECT_THAT(result.output,
                testing::EndsWith("Could not delete " + work +
                                  ", which the install makes anew: a program may be using a file "
                                  "in it.\n"));
    EXPECT_EQ(result.exit_code, 1);
  }
}

// The work folder is the player's here, so the usual check that none is left does not apply.
TEST(ConsoleFaults, AGameInAWorkFolderIsNotDeletedWithIt) {
  // A Trial just because ChangedFolder takes one; its options are not passed on.
  Trial trial;
  trial.source = Move(trial.game, trial.destination + "Halvorn setup - recompiling\\game");
  const auto before = ReadTree(trial.scratch.Path());
  const ProgramResult result = trial.RunSetup();
  // The whole output is compared, not its end: the refusal must come before any line of progress.
  EXPECT_EQ(result.output,
            ChangedFolder(trial, "The Rainbow Six folder", "Halvorn setup - recompiling") + "\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(before == ReadTree(trial.scratch.Path()));
}

// Held open by another program, or forbidden to the player: neither passes for missing or empty.
TEST(ConsoleFaults, WhatCannotBeReadIsNamedBeforeAFileIsWritten) {
  const struct {
    const char* path;
    Handle (*lock)(const string&);
    // {game} stands for the sample's folder, which is known only once the sample is made in the
    // loop.
    string line;
  } cases[] = {
      {"RainbowSix.exe", Lock, "Could not read {game}RainbowSix.exe (another program is using it)"},
      {"data", LockFolder, "Could not read the game's files: {game}data cannot be listed."},
      {"data\\save\\Alpha", LockFolder,
       "Could not read the game's files: {game}data\\save\\Alpha cannot be listed."},
  };
  for (const auto& [path, lock, line] : cases) {
    SCOPED_TRACE(path);
    const SampleInstall sample;
    const Handle locked = lock(sample.game + path);
    sample.ExpectFailed(sample.RunSetup({"--migrate"}),
                        string(line).replace(line.find("{game}"), 6, sample.game));
    EXPECT_FALSE(IsFolder(sample.destination));
  }
}

// A migrated file takes its name only when it is whole. Ended inside a large save, the setup leaves
// no part of it under that name, which the next install would keep as the player's.
TEST(ConsoleFaults, ASetupEndedInsideASaveLeavesNoPartOfIt) {
  namespace fs = std::filesystem;
  const SampleInstall sample;
  // 1 GiB, so that the copy lasts long enough for the setup to be ended inside it.
  constexpr int64_t kSize = int64_t{1} << 30;
  Resize(sample.game + "data\\save\\Alpha\\m01.sav", kSize);
  // A folder's backslash is doubled, or it would escape the closing quote.
  const Handle setup = StartProcess('"' + sample.setup + "\" --source \"" + sample.game +
                                    "\\\" --dest \"" + sample.destination + "\\\" --migrate");
  const fs::path copies = sample.destination + "data\\save\\Alpha";
  ASSERT_TRUE(WaitFor([&] {
    std::error_code absent;
    // While the folder does not exist, is_empty returns false and sets the error, so the error
    // must be looked at as well, and after the call. The wait ends when the folder holds its first
    // file, under whatever name: the copying has begun.
    return !fs::is_empty(copies, absent) && !absent;
  }));
  TerminateProcess(setup.get(), 1);
  // TerminateProcess returns before the process is gone, and until then the file could still
  // change.
  WaitForSingleObject(setup.get(), INFINITE);

  const fs::path save = copies / "m01.sav";
  // Either outcome is right: ended before the copy was complete, there is no m01.sav; ended just
  // after, it has its full size. Any other size is a part of the save under the player's name.
  EXPECT_TRUE(!fs::exists(save) || fs::file_size(save) == kSize);
}

// A folder of another user's, or a protected one: the reason is Windows', and the folder the
// player chose is named, not a file of the setup's.
TEST(AsAPlayer, ADestinationThatThePlayerMayNotWriteToIsNamedWithTheReason) {
  const SampleInstall sample;
  MakeFolders(sample.destination);
  StartOnHost("/bin/chmod", {"555", HostPath(sample.destination)});
  const string probe = sample.destination + "probe";
  // The host's chmod runs on its own, so the test waits until Windows sees the folder as
  // read-only.
  ASSERT_TRUE(WaitFor(
      [&] { return GetFileAttributesA(sample.destination.c_str()) & FILE_ATTRIBUTE_READONLY; }));
  // Root may write in spite of mode 555, and the setup would then rightly succeed. If the probe
  // can be written, it is removed again and the test stops with the hint.
  ASSERT_FALSE(WriteWholeFile(probe, "", 0) && RemoveFile(probe))
      << "run this as tests/support/without-root-power would";

  sample.ExpectFailed(sample.RunSetup(), "Could not write in " + sample.destination +
                                             " (Windows denies access to it)");
  EXPECT_THAT(FileNames(sample.destination), testing::IsEmpty());
  // Without the right to write, the sample's folder could not be cleaned up. The probe shows when
  // the change has taken effect.
  StartOnHost("/bin/chmod", {"755", HostPath(sample.destination)});
  EXPECT_TRUE(WaitFor([&] { return WriteWholeFile(probe, "", 0) && RemoveFile(probe); }));
}

// A link that Windows cannot take away, in a folder of a leftover that the player may not write,
// stays with the game's file that it leads to, and is named.
TEST(AsAPlayer, ALinkInALeftoverThatThePlayerMayNotWriteStaysAndIsNamed) {
  const SampleInstall sample;
  const string work = sample.destination + "Halvorn setup - recompiling";
  const string link = work + "\\sub\\to the game";
  MakeFileLink(link, sample.game + "RainbowSix.exe");
  const auto game = ReadTree(sample.game);
  // Removing a name takes the right to write to the folder that holds it, so the mode is set on
  // "sub" and not on the link.
  StartOnHost("/bin/chmod", {"555", HostPath(work + "\\sub")});
  ASSERT_TRUE(WaitFor(
      [&] { return GetFileAttributesA((work + "\\sub").c_str()) & FILE_ATTRIBUTE_READONLY; }));
  ASSERT_FALSE(RemoveFile(link)) << "run this as tests/support/without-root-power would";

  const ProgramResult result = sample.RunSetup();
  EXPECT_THAT(result.output, testing::EndsWith("\nCould not delete " + work +
                                               ", which the install makes anew: " + link +
                                               " is a link, which Windows did not remove.\n"));
  EXPECT_EQ(result.exit_code, 1);
  // The file behind the link must not have been deleted or emptied in place of the link.
  EXPECT_TRUE(game == ReadTree(sample.game));
  StartOnHost("/bin/chmod", {"755", HostPath(work + "\\sub")});
  EXPECT_TRUE(WaitFor([&] { return RemoveFile(link); }));
}

TEST(ConsoleFaults, AFileTooLargeForMemoryIsAnErrorAndNoCrash) {
  const SampleInstall sample;
  // 64 KiB short of 2 GiB: the size still fits a signed 32-bit number, so it is the memory for the
  // contents that cannot be had.
  Resize(sample.game + "RainbowSix.exe", 0x7FFF0000);
  sample.ExpectFailed(sample.RunSetup(),
                      "The install stopped: there is not enough memory, or a file is too large "
                      "(std::bad_alloc).");
}

}  // namespace

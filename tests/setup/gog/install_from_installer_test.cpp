// The real HalvornSetup.exe, given a real installer of the sample game as its source.

#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "host/code_page.h"
#include "host/files.h"
#include "setup/gog/inno_script.h"
#include "setup/gog/installer_layers.h"
#include "setup/gog/unpacking.h"
#include "setup/sample_install.h"

namespace {

// The tests compile the sample game's folder into an installer and hand it to the setup program.
// RunSetupOn points `source` at the written installer, so whatever RunSetup is told about the
// source comes from there.
class InstallFromInstaller : public testing::Test, protected SampleInstall {
 protected:
  // The programs as plain files, and the rest in GOG's parts.
  std::string CompileGame(InnoVersion version = InnoVersion::Readable) const {
    // Solid compression puts the files in one run of compressed data, so damage in its middle
    // strikes in the course of unpacking.
    InnoScript script("Compression=lzma2\nSolidCompression=yes");
    for (const auto& [name, contents] : ReadTree(game)) {
      // Parts of 1000 bytes, far below the default of 1 << 20, make even the sample's small files
      // span several entries.
      name.ends_with(".exe") ? script.Add(name, contents) : script.AddInParts(name, contents, 1000);
    }
    return script.Compile(version);
  }

  ProgramResult RunSetupOn(const std::string& installer) {
    // The spaces in the name must survive into messages, such as the one that names "setup of the
    // game-1.bin".
    source = scratch / "setup of the game.exe";
    WriteText(source, installer);
    return RunSetup({"--migrate", "--plans"});
  }

  // Built from `destination` as it stands when the fixture is made. A test that changes
  // `destination` later still has the old path here.
  const std::string work_ = destination + "Halvorn setup - unpacked GOG files\\";
};

TEST_F(InstallFromInstaller, GivesTheSameInstallAsTheFolderAndLeavesNothingUnpacked) {
  // Two names that the reader takes from the game's top folder. They are written before the first
  // run, so that both installs have them.
  WriteText(game + "VCT32150.dll", "codec");
  WriteText(game + "MVoice.vxp", "voices");
  ASSERT_EQ(RunSetup({"--migrate", "--plans"}).exit_code, 0);
  const Files from_folder = ReadTree(destination);
  // The second install must start from nothing, or files of the first could hide what it fails to
  // write.
  DeleteTree(destination);

  // This lies where the game keeps its music. If the leftover were unpacked over instead of
  // cleared, the file could be installed too, and the comparison would find a name too many.
  WriteText(work_ + "music/left by an interrupted run.wav", "stale");
  const ProgramResult result = RunSetupOn(CompileGame());
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // The second line shows that the install then takes the work folder for the game's folder.
  EXPECT_THAT(result.output,
              testing::StartsWith("Unpacking the game's files from " + source + " ...\n" +
                                  "  Unpacked.\nChecking " + work_ + "RainbowSix.exe ...\n"));
  ExpectSameFiles(ReadTree(destination), from_folder);
  EXPECT_FALSE(HasWorkFolder());
  ExpectPlays();
}

TEST_F(InstallFromInstaller, SaysWhyAnInstallerCannotBeReadAndLeavesNothing) {
  const std::string sound = CompileGame();
  const InstallerLayers layers = TakeApart(sound);
  const size_t version_line = sound.rfind(layers.version);
  // The chunks end where the version line begins, so half their length back from it is the middle
  // of the compressed files.
  const size_t amid_the_files = version_line - layers.chunks.size() / 2;
  // Inverting a byte's bits surely changes it and keeps the length, so the offsets elsewhere still
  // hold.
  const auto flipped = [&](size_t at) { return std::string(sound).replace(at, 1, 1, ~sound[at]); };

  // This one fails at the last file, when the work folder is nearly full.
  const std::vector<gog::InnoDataEntry> data = EntriesOf(layers).data;
  InstallerLayers encrypted = layers;
  // The entry's other flags are kept, so encryption is all that is wrong with it, and PutTogether
  // makes new checksums that let it through to the unpacking.
  SetDataField(encrypted, data.size() - 1, kFlags, data.back().flags | gog::kChunkEncrypted);

  const auto game_only = [](const std::string& settings) {
    return InnoScript(settings).Add("RainbowSix.exe", "game").Compile();
  };
  // The table is 44 bytes long, with its two offsets from byte 32 on. A cut after 30 bytes leaves
  // its ID but neither offset.
  const size_t loader_table = sound.find("rDlPtS");
  // Each reason ends the sentence, with its own mark.
  const std::pair<std::string, std::string> cases[] = {
      {CompileGame(InnoVersion::TooOld),
       "this installer is a version Halvorn cannot read (Inno Setup Setup Data (5.5.6) (u))."},
      {std::string(sound).replace(version_line, 64, 64, '\0'),
       "this installer is a version Halvorn cannot read (its version line holds nothing "
       "printable)."},
      {game_only("Compression=zip"),
       "the installer's files are compressed in a way that Halvorn cannot read."},
      {game_only("DiskSpanning=yes"),
       "the installer's files are in setup of the game-1.bin and the files after it: installers in "
       "several files are not read."},
      {sound.substr(0, amid_the_files), "the installer is cut short."},
      {sound.substr(0, loader_table + 30), "the installer is cut short."},
      {InnoScript("").Add("Other.exe", "other").Add("data/a", "a").Compile(),
       "there is no RainbowSix.exe in this installer: is it the Rainbow Six installer?"},
      {sound.substr(0, version_line + 1000), "the installer is cut short."},
      {flipped(version_line + 1000), "the installer's header is damaged (checksum)."},
      {flipped(amid_the_files), "a file in the installer could not be unpacked."},
      {PutTogether(encrypted), "the installer is encrypted."},
  };
  // The same place gives another reason for another kind of damage. 1000 bytes past the start of
  // the version line, which is 64 bytes long, a cut is reported as cut short and a flipped byte as
  // a wrong checksum.
  for (const auto& [installer, reason] : cases) {
    ExpectFailed(RunSetupOn(installer), "The GOG installer could not be read: " + reason);
    EXPECT_FALSE(IsFolder(destination)) << reason;
  }

  // Held open by another program, it cannot be told from another file.
  WriteText(source, sound);
  const Handle held = Lock(source);
  // RunSetup is called directly, as RunSetupOn would first write to the file that is held.
  ExpectFailed(RunSetup(), "The GOG installer could not be read: could not open " + source +
                               " (another program is using it).");
  EXPECT_FALSE(IsFolder(destination));
}

// The work folder is the player's in the first case, so the usual check that none is left is not
// made there.
TEST_F(InstallFromInstaller, IsRefusedWhereTheInstallWouldDeleteItOrWriteIntoTheMissionPack) {
  const std::string installer = CompileGame();
  source = work_ + "setup.exe";
  WriteText(source, installer);
  // Taken once the installer is in place, so that equal trees afterwards show that the refusal
  // came before any file was deleted or written.
  const auto before = ReadTree(scratch.Path());
  const ProgramResult result = RunSetup();
  EXPECT_EQ(result.output, "The GOG installer cannot be inside " + destination +
                               "Halvorn setup - unpacked GOG files, which the install changes.\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(before == ReadTree(scratch.Path()));

  const std::string cd = MoveEagleWatchToCd({"ENGLISH"});
  source = scratch / "setup.exe";
  WriteText(source, installer);
  // The destination reaches the same folder by another spelling, so comparing the paths as text
  // would not find it inside. The last check looks for it under the first spelling.
  destination = ShortName(cd) + "Halvorn\\";
  ExpectFailed(RunSetup({"--eaglewatch", cd}),
               "The destination cannot be inside the Eagle Watch folder.");
  EXPECT_FALSE(IsFolder(cd + "Halvorn"));
}

TEST_F(InstallFromInstaller, RemovesTheUnpackedFilesWhenTheInstallItselfFails) {
  // The file goes missing before the installer is compiled, so the installer itself is sound and
  // unpacks. Only the install that follows fails, and its message names the work folder.
  RemoveFile(game + "Constants.txt");
  const ProgramResult result = RunSetupOn(CompileGame());
  EXPECT_THAT(result.output, testing::StartsWith("Created " + destination + "\nUnpacking"));
  ExpectFailed(result, "Constants.txt was not found in " + work_);
  // The folder was made for the unpacked files alone.
  EXPECT_FALSE(IsFolder(destination));
}

// What an ended run left, and a claim that another program holds, stop it before it unpacks.
TEST_F(InstallFromInstaller, TakesNoLeftoverAndNoDestinationThatAnotherProgramHolds) {
  const std::string installer = CompileGame();
  const std::pair<std::string, std::string> cases[] = {
      {work_ + "data\\plan\\m01.pln", "Could not delete " + destination +
                                          "Halvorn setup - unpacked GOG files, which the install "
                                          "makes anew: a program may be using a file in it."},
      {destination + "Halvorn setup - in use",
       "Could not write " + destination + "Halvorn setup - in use (another program is using it)"},
  };
  for (const auto& [held_file, line] : cases) {
    SCOPED_TRACE(held_file);
    const Handle held = Lock(held_file);
    const ProgramResult result = RunSetupOn(installer);
    // The line break put before both texts makes the match a whole last line, even where that line
    // is the only output.
    EXPECT_THAT("\n" + result.output, testing::EndsWith("\n" + line + "\n"));
    EXPECT_THAT(result.output, testing::Not(testing::HasSubstr("Unpacking")));
    EXPECT_EQ(result.exit_code, 1);
  }
}

// Japanese Windows' code page, in which the second byte of ソ and of 表 is a backslash's. Files
// are written through our own helpers, as the test's others take names for UTF-8.
class CodePage932 : public InstallFromInstaller {};

TEST_F(CodePage932, AnInstallerInAFolderOfTwoByteNamesInstallsIntoOne) {
  ASSERT_EQ(GetACP(), 932u) << "run this as tests/support/under-code-page-932 would";
  const std::string installer = CompileGame();
  // U+30BD is the bytes 83 5C in this code page, so the folder's name ends in a backslash's byte.
  // Splitting the path byte by byte would cut the character in two.
  const std::string folder = scratch / ToAnsi(L"\u30BD");
  MakeFolders(folder);
  source = folder + "\\setup.exe";
  ASSERT_TRUE(WriteWholeFile(source, installer.data(), installer.size()));
  // U+8868 is 95 5C, so with the separator the path ends in 95 5C 5C. Code that takes the last two
  // bytes for a doubled separator would damage the name.
  destination = scratch / (ToAnsi(L"\u8868") + "\\");
  const ProgramResult result = RunSetup({"--migrate", "--plans"});
  ASSERT_EQ(result.exit_code, 0) << result.output;
  EXPECT_THAT(result.output, testing::StartsWith("Created " + destination +
                                                 "\nUnpacking the game's "
                                                 "files from " +
                                                 source + " ...\n"));
  EXPECT_FALSE(HasWorkFolder());
  ExpectPlays();
}

}  // namespace

// The driver against a host that records what it is told, and whose compiler does what a test
// wants.

#include "recompiler/recompile.h"

#include <gmock/gmock.h>

#include <functional>
#include <new>

#include "host/files.h"
#include "host/handle.h"
#include "support/executable.h"
#include "support/scratch.h"

namespace rc {
namespace {

using testing::ElementsAre;
using testing::Key;

constexpr const char* kLibrary = "Halvorn-recomp-RainbowSix.so";

// The code is the only section, and its first byte is the entry point.
Bytes Game(uint32_t timestamp, const Bytes& code) {
  return BuildExecutable(
      {.timestamp = timestamp, .entry_rva = 0x4C00, .sections = {{".text", 0x4C00, code}}});
}

// One function of 2 KB of `inc eax`, over which lies a function that the runtime hooks.
Bytes SmallGame(uint32_t timestamp = 0x364C7661) {
  // 2048 times inc eax (0x40) and one ret (0xC3). The tests look at the first byte to see whether
  // the code was blanked.
  Bytes code(2048, 0x40);
  code.push_back(0xC3);
  return Game(timestamp, code);
}

// A library laid out as the compiler lays it out: the ELF header, the code, and last the section
// headers (an empty one, the code's and that of data that takes no room in the file). The code is
// the C text, so that tests can tell one game's library from the other's.
Bytes LibraryOf(const std::string& code) {
  constexpr size_t kSectionHeaderSize = 40;
  Bytes file = {0x7F, 'E', 'L', 'F', 1, 1, 1};
  // A 32-bit ELF header has 52 bytes; fields that are not set below stay zero.
  file.resize(52);
  file.insert(file.end(), code.begin(), code.end());
  const size_t section_headers = file.size();
  // The field at 32 says where the section headers start.
  PutU32(file, 32, section_headers);
  PutU32(file, 46, kSectionHeaderSize | 3 << 16);  // the size of a section header, and their count
  const auto section = [&](size_t index, uint32_t type, uint32_t offset, uint32_t size) {
    const size_t at = section_headers + index * kSectionHeaderSize;
    PutU32(file, at + 4, type);
    PutU32(file, at + 16, offset);
    PutU32(file, at + 20, size);
    // These writes go past the end of the file so far and rely on PutU32 to enlarge it. Without
    // this last one the header would be shorter than its 40 bytes.
    PutU32(file, at + 36, 0);  // the last field
  };
  section(0, 0, 0, 0);
  section(1, 1, 52, code.size());
  // Type 8 takes no room in the file. Its size of 1 MB is far more than the file holds, so a check
  // that counted it would refuse a whole library.
  section(2, 8, section_headers, 1 << 20);
  return file;
}

// The host made here succeeds at everything. A test replaces the one function whose behaviour it
// is about, then calls Run or RecompileGames and looks at the log lines, the folders and the game
// data.
class Recompile : public testing::Test {
 protected:
  Recompile() {
    std::string reason;
    // The driver blanks code in this data, so it has to be loaded from the same executable that is
    // passed to Run.
    EXPECT_TRUE(LoadGameExecutable(executable, data, reason, false));
    host.log = [this](const std::string& text, bool is_error) {
      lines.push_back((is_error ? "! " : "") + text);
    };
    host.progress = [this](int position, int range) { progress.emplace_back(position, range); };
    host.write_compiler = [](const std::string&, std::string&) { return true; };
    host.run_compiler = [](const std::string& folder, const std::vector<std::string>&,
                           std::string&) {
      // The library carries the C text that the driver wrote, which makes its origin visible in
      // the result.
      WriteBytes(folder + "recompiled.so", LibraryOf(ReadText(folder + "rc_game.c")));
      return true;
    };
  }

  bool Run() { return RecompileGames(install.Path(), executable, nullptr, host, data, nullptr); }

  // Besides the message, a failure must leave no work folder and must not have blanked the game
  // data: the first byte is still inc eax.
  void ExpectFailure(const std::string& reason) {
    EXPECT_FALSE(Run());
    EXPECT_EQ(lines.back(),
              "! Rainbow Six could not be recompiled: " + reason +
                  ". Halvorn runs the game only from its recompiled code, so it is not installed.");
    EXPECT_FALSE(IsFolder(work));
    EXPECT_EQ(data.sections[0].bytes[0], 0x40);
  }

  const ScratchFolder install;
  // File names are appended directly, so the path needs its closing backslash. It is built from
  // install, which must therefore be declared first.
  const std::string work = install / "Halvorn setup - recompiling\\";
  Bytes executable = SmallGame();
  GameData data;
  SetupHost host;
  std::vector<std::string> lines;
  std::vector<std::pair<int, int>> progress;
};

TEST_F(Recompile, BothGamesEndAsLibrariesAndBlankedData) {
  // A file left by an earlier run. The listing inside run_compiler shows that it is gone before
  // the compiler starts.
  WriteText(work + "left over", "");
  // The capture keeps a copy of the default compiler, because the assignment replaces the
  // original.
  host.run_compiler = [this, compile = host.run_compiler](const auto& folder, const auto& arguments,
                                                          auto& output) {
    EXPECT_EQ(folder, work);
    EXPECT_THAT(ReadTree(folder), ElementsAre(Key("rc_abi.h"), Key("rc_game.c"), Key("rc_gen.h")));
    EXPECT_THAT(arguments, ElementsAre("-nostdinc", "-nostdlib", "-shared", "-I.", "rc_game.c",
                                       "libtcc1.a", "-o", "recompiled.so"));
    return compile(folder, arguments, output);
  };
  const Bytes mission_pack = SmallGame(0x3676D5B7);
  GameData without_code;
  ASSERT_TRUE(RecompileGames(install.Path(), executable, &mission_pack, host, data, &without_code));

  // Of 2049 bytes of instructions 16 are kept, so 2033 are blanked. Whole kilobytes are shown,
  // rounded down: 1 of 2.
  EXPECT_THAT(
      lines,
      ElementsAre(
          "Recompiling the game's code for this computer (Rainbow Six, then Eagle Watch) ...",
          "  Rainbow Six: 1 of the game's 1 functions recompiled (Halvorn-recomp-RainbowSix.so).",
          "  Rainbow Six: the original code left out (1 KB of its 2 KB of instructions; kept: 0 "
          "bytes the game reads as data, 16 that Halvorn checks).",
          "  Eagle Watch: 1 of the game's 1 functions recompiled (Halvorn-recomp-EagleWatch.so)."));
  // Each of the two games has 100 of the 200 steps, so the second repeats the positions 3, 90 and
  // 100 of the first, moved up by 100. The last position is reported twice.
  const std::vector<std::pair<int, int>> expected = {{3, 200},   {90, 200},  {100, 200}, {103, 200},
                                                     {190, 200}, {200, 200}, {200, 200}};
  EXPECT_EQ(progress, expected);
  EXPECT_THAT(ReadTree(install.Path()),
              ElementsAre(Key("Halvorn-recomp-EagleWatch.so"), Key(kLibrary)));
  // The text holds the mission pack's timestamp, so this library was not made from the main game.
  EXPECT_THAT(ReadText(install / "Halvorn-recomp-EagleWatch.so"),
              testing::HasSubstr("0x3676d5b7u"));
  EXPECT_FALSE(IsFolder(work));
  EXPECT_EQ(data.sections[0].bytes[0], 0xF4);
}

TEST_F(Recompile, CodeThatCouldNotBeRecompiledIsCountedAndTheInstallGoesOn) {
  // shrd eax, edx, 1; call 0x300000; ret. The mission pack's mov eax, 5 runs into a bswap eax,
  // which does not decode.
  executable = Game(0x364C7661, {0x0F, 0xAC, 0xD0, 0x01, 0xE8, 0xF7, 0xB3, 0xEF, 0xFF, 0xC3});
  const Bytes mission_pack = Game(0x3676D5B7, {0xB8, 0x05, 0x00, 0x00, 0x00, 0x0F, 0xC8, 0xC3});
  std::string reason;
  GameData mission_pack_data;
  // The fixture loaded the data of SmallGame; it has to match the new executable.
  ASSERT_TRUE(LoadGameExecutable(executable, data, reason, false));
  ASSERT_TRUE(
      RecompileGames(install.Path(), executable, &mission_pack, host, data, &mission_pack_data));

  EXPECT_THAT(
      lines,
      ElementsAre(
          testing::_,
          "  Rainbow Six: 1 of the game's 1 functions recompiled, but not all of their code "
          "(Halvorn-recomp-RainbowSix.so).",
          "  Rainbow Six: 2 of them hold code that could not be recompiled; the game stops if it "
          "gets there.",
          testing::StartsWith("  Rainbow Six: the original code left out"),
          "  Eagle Watch: 1 of the game's 1 functions recompiled, but not all of their code "
          "(Halvorn-recomp-EagleWatch.so).",
          "  Eagle Watch: 1 of them holds code that could not be recompiled; the game stops if it "
          "gets there."));
}

TEST_F(Recompile, AFailedMissionPackLeavesTheFirstLibrary) {
  // No game has the timestamp 1. The main game is done by the time this is found out, and its
  // library stays.
  const Bytes unknown = SmallGame(1);
  GameData mission_pack;
  EXPECT_FALSE(RecompileGames(install.Path(), executable, &unknown, host, data, &mission_pack));
  EXPECT_EQ(lines.back(),
            "! Eagle Watch could not be recompiled: not a game Halvorn knows. Halvorn runs the "
            "game only from its recompiled code, so Eagle Watch is not installed.");
  EXPECT_THAT(ReadTree(install.Path()), ElementsAre(Key(kLibrary)));
}

TEST_F(Recompile, AnEarlierLibraryIsGoneWhateverFollows) {
  WriteText(install / kLibrary, "old");
  // Ten bytes are too few for the headers, so recompiling fails early. Even then the old library
  // must already be gone, or an outdated one would remain beside the failure.
  executable.resize(10);
  ExpectFailure("not a Windows program");
  EXPECT_FALSE(IsFile(install / kLibrary));
}

TEST_F(Recompile, TheCompilersWordsBecomeTheReason) {
  // Line ends at the end are dropped, output of nothing else adds no colon, and long output is cut
  // to 300 characters. The percent signs must come through unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"error: x\r\n\r\n", "TinyCC stopped: error: x"},
      {"\n", "TinyCC stopped"},
      {std::string(1000, '%'), "TinyCC stopped: " + std::string(300, '%')},
  };
  for (const auto& test : cases) {
    host.run_compiler = [&](const auto&, const auto&, std::string& output) {
      output = test.first;
      return false;
    };
    // The cases can share one fixture because each failure leaves the game data as it was and no
    // work folder behind.
    ExpectFailure(test.second);
  }
}

TEST_F(Recompile, AMissingCompilerIsAFailure) {
  host.write_compiler = [](const auto&, auto&) { return false; };
  ExpectFailure("this setup program is damaged (TinyCC is missing from it)");
}

// The compiler says that it succeeded, and the library is not whole.
TEST_F(Recompile, OnlyAWholeLibraryIsInstalled) {
  // An ELF header has its class at byte 4, where 2 means 64-bit, and its number of sections at 48.
  // The last case sets the size of section 1, 20 bytes into the second header, to that of the
  // whole file; starting at 52, the code would then end 52 bytes too late.
  const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
      {"none", [](Bytes& file) { file.clear(); }},
      {"cut by a byte", [](Bytes& file) { file.pop_back(); }},
      {"another format", [](Bytes& file) { file[4] = 2; }},
      {"no sections", [](Bytes& file) { PutU32(file, 48, 0); }},
      {"code beyond the end",
       [](Bytes& file) { PutU32(file, NumberAt<uint32_t>(file, 32) + 40 + 20, file.size()); }},
  };
  for (const auto& [name, spoil_it] : cases) {
    SCOPED_TRACE(name);
    // A plain reference, because not every compiler lets a lambda capture a structured binding.
    const std::function<void(Bytes&)>& spoil = spoil_it;
    host.run_compiler = [&](const std::string& folder, const auto&, auto&) {
      Bytes file = LibraryOf("int x;");
      spoil(file);
      // An emptied file stands for a compiler that wrote nothing at all.
      if (!file.empty()) WriteBytes(folder + "recompiled.so", file);
      return true;
    };
    ExpectFailure("could not write " + work + "recompiled.so (is the disk full?)");
    EXPECT_FALSE(IsFile(install / kLibrary));
  }
}

// A work folder that an ended run left, with a file in use, is not used as it is.
TEST_F(Recompile, EachFileThatCannotBeWrittenIsNamed) {
  const std::pair<std::string, std::string> cases[] = {
      {work + "rc_game.c", "could not delete " + work + ", which it makes anew"},
      {install / kLibrary,
       "could not write " + install / kLibrary + " (another program is using it)"},
  };
  for (const auto& [path, reason] : cases) {
    WriteText(path, "");
    // A share mode of 0 keeps others from opening or deleting the file while the handle is open.
    // The handle closes at the end of each round, so the next run can clear away what this one
    // could not.
    const Handle lock =
        OwnHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(Run());
    EXPECT_THAT(lines.back(), testing::HasSubstr(": " + reason + ". "));
  }
  // The same path as work but without the backslash, so a file takes the name that the folder
  // needs.
  WriteText(install / "Halvorn setup - recompiling", "a file in the folder's place");
  ExpectFailure("could not create " + work + " (a file of that name is in the way)");
}

TEST_F(Recompile, RunningOutOfMemoryLeavesNoWorkFolder) {
  // The exception must reach the caller and not turn into a logged reason, and the work folder
  // must still be removed on the way out.
  host.write_compiler = [](const auto&, auto&) -> bool { throw std::bad_alloc(); };
  EXPECT_THROW(Run(), std::bad_alloc);
  EXPECT_FALSE(IsFolder(work));
}

}  // namespace
}  // namespace rc

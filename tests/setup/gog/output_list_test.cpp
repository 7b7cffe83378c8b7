// From entries and script calls to the files to write, and the names that never get that far.

#include "setup/gog/output_list.h"

#include <gmock/gmock.h>

#include <utility>

#include "setup/gog/game_file_names.h"

namespace gog {
namespace {

using namespace std::string_literals;

// Quotes protect commas and brackets. Spaces before an argument are dropped and those after it
// kept, so " ,12 ," style input gives "12 ". A closing quote ends an argument even without a
// comma. The function's name must match in full and in case, and a call that is never closed gives
// no arguments unless a quote was left open.
TEST(ParseScriptCall, SplitsTheArguments) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"f('a, (b)' , 12 ,c)", {"a, (b)", "12 ", "c"}},
      {"f('a''b'c)", {"a", "b", "c"}},
      {"f('open, end)", {"open, end"}},
      {"f(a,)", {"a"}},
      {"f(a, )", {"a", ""}},
      {"f(,,)", {"", ""}},
      {"f( )", {""}},
      {"f()", {}},
      {"f(", {}},
      {"f(a", {}},
      {"F(a)", {}},
      {"f_more(a)", {}},
  };
  for (const auto& [call, arguments] : cases) {
    EXPECT_EQ(ParseScriptCall(call, "f"), arguments) << call;
  }
}

// Slashes become backslashes, and nothing else changes. Case does not matter for the match. Names
// that merely resemble devices or parent folders, such as "com10", "console.txt" and "..x", must
// pass.
TEST(SelectGameFile, KeepsTheGamesFilesAsTheyAreSpelled) {
  EXPECT_EQ(SelectGameFile("data/maps/x.map"), "data\\maps\\x.map");
  for (const char* name :
       {"RAINBOWSIX.EXE", "Constants.txt", "VCT32150.dll", "MVoice.vxp", "Data\\X.RSB",
        "Music\\a b.wav", "data\\..x", "data\\\\x", "data\\console.txt", "data\\com10",
        "data\\x.nul", "data\\null\\aux1.wav"}) {
    EXPECT_EQ(SelectGameFile(name), name);
  }
}

TEST(SelectGameFile, RefusesWhatIsUnwantedOrNoPlainFileInTheFolder) {
  const std::string names[] = {
      // Not the game's.
      "", "readme.txt", "save\\x.sav", "database\\x", "data", "bin\\rainbowsix.exe",
      // Somewhere else.
      "..\\data\\x", "data\\..\\x", "data/../../x", "data\\.\\x", "c:\\data", "\\data\\x",
      "data\\x:stream",
      // Folders in disguise.
      "data\\", "data\\..", "data\\.. \\x", "data\\...\\x", "data\\ \\x", "data\\. .",
      // Others in disguise: Windows drops the dot or the space.
      "data\\x.", "data\\x \\y", "music\\a.wav ",
      // Devices.
      "data\\nul", "data\\con.txt", "data\\AUX .a.b", "music\\com1\\x", "data\\Lpt9", "data\\prn ",
      "data\\conout$",
      // Control bytes.
      "data\\caf\x01", "data\\a\nb", "data\\a\x1F", "data\\a\x7F", "data\\..\0x"s};
  // An empty result means refusal. The names are std::string, as the last one holds a zero byte,
  // at which a C string would end.
  for (const std::string& name : names) EXPECT_EQ(SelectGameFile(name), "") << name;
}

// The files as "name = size: data entries", or the error. Data entry n holds 10 + n bytes.
std::string Listed(std::vector<InnoFileEntry> entries) {
  std::vector<GogOutputFile> files;
  std::string text;
  // `text` receives the error on failure. After a success it must still be empty, as the list is
  // appended to it.
  if (!BuildOutputList({std::move(entries), {{.size = 10}, {.size = 11}}}, files, text)) {
    return text;
  }
  for (const GogOutputFile& file : files) {
    text += file.name + " = " + std::to_string(file.size) + ":";
    for (const GogFilePart& part : file.parts) text += " " + std::to_string(part.data_entry);
    text += "\n";
  }
  return text;
}

// The calls come in the order in which they run, but the entry's fields hold the later one first.
InnoFileEntry Part(const std::string& before, const std::string& after, int32_t location = 0) {
  return {"{app}\\data\\part", after, before, location};
}

// The first entry has no script calls and takes its size, 11, from data entry 1. "data/a" adds up
// to 4294967296 + 5, which needs more than 32 bits. The unwanted file's second part must be used
// up with its first, not read as a new file. Part counts of -3 and x both work as one part, and
// the dependency's call yields no file.
TEST(BuildOutputList, JoinsPartsAndKeepsTheOrder) {
  EXPECT_EQ(Listed({
                {.dest_name = "{APP}/Music/z", .location = 1},
                Part("before_install('', 'data/a', 2)", "after_install('', 11, 4294967296)", 1),
                Part("", "after_install('', 10, 5)"),
                Part("before_install('', 'unwanted', 2)", "after_install('', 10, 1)"),
                Part("", "after_install('', 10, 1)"),
                Part("before_install('', 'data/b', -3)", "after_install('', 10, 7)"),
                Part("before_install('', 'data/c', x)", "after_install('', 10, 8)"),
                Part("before_install_dependency('directx')", ""),
            }),
            "Music\\z = 11: 1\n"
            "data\\a = 4294967301: 1 0\n"
            "data\\b = 7: 0\n"
            "data\\c = 8: 0\n");
}

// Two numbers would pass if they were cut to 32 bits: 4294967297 parts would become 1, and a
// stored size of 4294967306 would become 10, which is what data entry 0 holds.
TEST(BuildOutputList, ReportsCallsThatMakeNoSense) {
  const std::string two_parts = "before_install('', 'data/a', 2)";
  const std::string after = "after_install('', 10, 5)";
  // A sound first part of two, so that the error comes from the entry after it, or from the lack
  // of one.
  const InnoFileEntry first = Part(two_parts, after);
  const std::string list = "the installer's list of files ";
  const std::pair<std::vector<InnoFileEntry>, std::string> cases[] = {
      {{Part("before_install(a, b)", after)}, "could not be read (before_install(a, b))"},
      {{first, Part("", "")}, "could not be read ()"},
      {{first, Part("", "after_install(a, 10)")}, "could not be read (after_install(a, 10))"},
      {{first, Part("", after, -1)}, "could not be read (" + after + ")"},
      {{first}, "is incomplete"},
      {{Part("before_install('', 'data/a', 4294967297)", after)}, "is incomplete"},
      {{first, Part("", after, 1)}, "does not match its contents"},
      {{first, Part("", "after_install('', 4294967306, 5)")}, "does not match its contents"},
  };
  for (const auto& [entries, error] : cases) EXPECT_EQ(Listed(entries), list + error);
}

}  // namespace
}  // namespace gog

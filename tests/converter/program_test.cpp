// HalvornTexwain.exe itself: from the command line, and through its window.
#include <gmock/gmock.h>

#include <filesystem>

#include "converter/base/code_page.h"
#include "converter/base/paths.h"
#include "converter/decoded.h"
#include "converter/fixtures.h"
#include "converter/formats/manifest.h"
#include "converter/formats/png.h"
#include "converter/running_program.h"
#include "support/process.h"
#include "support/scratch.h"

namespace texwain {
namespace {

namespace fs = std::filesystem;
using testing::_;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Pair;

// Runs the built program as a process of its own and judges it by its exit code, output, console,
// dialogs and the files it leaves. `Program` lays out a small game folder; `CommandLine` starts
// the program with arguments, and `Window` clicks buttons, answers choosers and reads the log box.
// Pictures land in a folder inside the one they came from, and textures made from that folder land
// beside it, so later steps often feed on what earlier ones wrote. A message box must be dismissed
// before waiting for the exit, which it holds up.
std::string Quoted(const std::string& text) { return '"' + text + '"'; }

std::string WithLineFeeds(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A folder of textures, as the game has them.
class Program : public testing::Test {
 protected:
  // The path members are initialised before this body runs. The map is no real BMP: it comes
  // through because the program copies a .bmp that it finds in a texture folder without decoding
  // it.
  Program() {
    WriteBytes(game_ + "\\Wall.rsb", EncodeRsb(Photo(16, 8), kPlain565));
    WriteBytes(game_ + "\\sub\\Fence.RSB", EncodeRsb(Fence(16), kPlain565));
    WriteText(game_ + R"(\sub\deeper\Map.bmp)", "never decoded");
  }

  // Windows' ANSI functions take Łodz.rsb for Lodz.rsb.
  void PutLookAlikes() const {
    // With both files there, a lossy conversion of the name would find Lodz.rsb and succeed, which
    // the tests would see.
    WriteBytes(game_ + "\\Lodz.rsb", EncodeRsb(Photo(2, 2), kPlain565));
    fs::copy_file(game_ + "\\Lodz.rsb", fs::path(beyond_));
  }

  const ScratchFolder scratch_;
  const std::string game_ = scratch_ / "texture";
  const std::string pngs_ = game_ + "\\Converted_to_PNG";
  const std::string results_ = game_ + "\\Game_Ready_Textures";
  const std::wstring beyond_ = ToWide(game_) + L"\\\u0141odz.rsb";
  const std::string beyond_failed_ =
      "FAILED " + game_ + "\\?odz.rsb: the name does not fit the system's ANSI code page";
};

class CommandLine : public Program {
 protected:
  // A process has at most one console, so `AllocConsole` needs an inherited one gone. A test that
  // skips `AllocConsole` gives the program none to share.
  void SetUp() override { FreeConsole(); }

  static std::string Command(const std::string& arguments, const std::string& program = TEXWAIN) {
    return Quoted(program) + " " + arguments;
  }

  static std::string DismissMessageBox(const RunningProgram& program) {
    constexpr int kTextId = 0xFFFF;
    HWND box = program.Dialog();
    std::string shown = WindowText(box) + ": " + WindowText(GetDlgItem(box, kTextId));
    // Posted and not sent, so the test does not wait on the box; the text must be read before it
    // goes.
    PostMessageA(box, WM_CLOSE, 0, 0);
    return shown;
  }

  // CONOUT$ is the screen of the console that test and program share, even where standard output
  // is redirected, and it outlives the program while the test stays attached.
  static std::string ConsoleText() {
    const Handle screen = OwnHandle(
        CreateFileA("CONOUT$", GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string text(1000, '\0');
    DWORD count = 0;
    // Reads 1000 cells from the top left. Rows follow one another without line breaks and are
    // padded with spaces, so a long message that wraps is still found as one substring.
    ReadConsoleOutputCharacterA(screen.get(), text.data(), text.size(), {0, 0}, &count);
    return text.substr(0, count);
  }

  std::string Output() const { return WithLineFeeds(ReadText(output_)); }

  const std::string output_ = scratch_ / "output";
};

TEST_F(CommandLine, ConvertsANestedFolderBothWays) {
  // Read before the run, because both output folders are made inside `game_`.
  const std::map<std::string, std::string> originals = ReadTree(game_);
  // The material file beside the program is the only one.
  const std::string installed = scratch_ / "install\\HalvornTexwain.exe";
  const std::string material = scratch_ / R"(install\data\texture\Halvorn.CXP)";
  WriteText(material, kFenceMaterial);
  fs::copy_file(TEXWAIN, installed);
  ASSERT_TRUE(AllocConsole());

  // Options are case-sensitive, so -TORSB is taken for a file and skipped. The program drops the
  // final slash, which here also keeps the backslash from escaping the closing quote.
  const std::string arguments = Quoted(game_) + " -nobackup -TORSB -torsb " + Quoted(pngs_ + "\\/");
  EXPECT_EQ(RunningProgram(Command(arguments, installed), output_).WaitForExit(), 0);
  EXPECT_EQ(Output(), "Read " + material + ": 1 see-through pictures\n" +      //
                          "Converting " + game_ + " to " + pngs_ + " ...\n" +  //
                          "skipped -TORSB (not .rsb, .png or .bmp)\n" +        //
                          "Converting " + pngs_ + " to " + results_ + " ...\n" +
                          "sub\\Fence.png: see-through (key colour 255 0 255): 144 of 256 pixels\n"
                          "4 converted, 2 copied as they are, 0 failed\n");
  // The manifest keys pictures by lower-case path and ends a texture's line with its own name,
  // which keeps the capitals of Fence.RSB. The three numbers after the bit counts are the key
  // colour, or -1 0 0 for none.
  EXPECT_THAT(
      ReadTree(pngs_),
      ElementsAre(Pair("Halvorn_Texwain.txt",
                       EndsWith("\r\nwall.png\tRSB2 0 5 6 5 0 -1 0 0 16 8 Wall.rsb\r\n"
                                "sub\\fence.png\tRSB2 0 5 6 5 0 255 0 255 16 16 Fence.RSB\r\n"
                                "sub\\deeper\\map.bmp\tBMP\r\n")),
                  Pair("Wall.png", _), Pair("sub/Fence.png", _),
                  Pair("sub/deeper/Map.bmp", "never decoded")));
  EXPECT_EQ(ReadTree(results_), originals);
}

// The C runtime's arguments would name Lodz.rsb, another file.
TEST_F(CommandLine, ANameBeyondTheCodePageFailsAndStandsForNoOtherFile) {
  PutLookAlikes();
  ASSERT_TRUE(AllocConsole());
  // A wide command line, as an ANSI one cannot hold the name.
  const RunningProgram program(ToWide(Quoted(TEXWAIN)) + L" \"" + beyond_ + L"\"");
  EXPECT_EQ(DismissMessageBox(program), "Texwain: 0 file(s) converted, 1 failed.");
  EXPECT_EQ(program.WaitForExit(), 1);
  EXPECT_THAT(ConsoleText(), HasSubstr(beyond_failed_));
  EXPECT_FALSE(fs::exists(pngs_));
}

// Windows' ANSI name of the program's own folder, Łukasz, would be Lukasz: another folder, whose
// material file would key the fence.
TEST_F(CommandLine, AProgramFolderBeyondTheCodePageLeadsToNoOtherFolder) {
  WriteText(scratch_ / R"(Lukasz\data\texture\Halvorn.CXP)", kFenceMaterial);
  const fs::path installed = ToWide(scratch_.Path()) + L"\u0141ukasz\\HalvornTexwain.exe";
  fs::create_directories(installed.parent_path());
  fs::copy_file(TEXWAIN, installed);
  ASSERT_TRUE(AllocConsole());
  const RunningProgram program(L'"' + installed.wstring() + L"\" \"" + ToWide(game_) + L'"');
  EXPECT_EQ(program.WaitForExit(), 0);
  // Had the other folder's material file been read, 255 0 255 would stand in place of -1 0 0.
  EXPECT_THAT(ReadText(pngs_ + "\\Halvorn_Texwain.txt"),
              HasSubstr("sub\\fence.png\tRSB2 0 5 6 5 0 -1 0 0 16 16 Fence.RSB"));
}

TEST_F(CommandLine, ADamagedFileFailsAloneAndTheConsoleSaysSo) {
  // Forty bytes are more than the RSB header's 32, so it is the contents that fail and not the
  // length.
  WriteText(game_ + "\\sub\\Broken.rsb", std::string(40, 'x'));
  ASSERT_TRUE(AllocConsole());
  const RunningProgram program(Command("-torsb -tobmp " + Quoted(game_)));
  // Copied files are left out of the box's count, and a failure raises the box even with a
  // console.
  EXPECT_EQ(DismissMessageBox(program), "Texwain: 2 file(s) converted, 1 failed.");
  EXPECT_EQ(program.WaitForExit(), 1);
  EXPECT_THAT(ConsoleText(), HasSubstr("2 converted, 1 copied as they are, 1 failed"));
}

TEST_F(CommandLine, WithoutAConsoleFilesGoByExtensionAndABoxReports) {
  // Each file goes by its extension against the option before it, and the second argument is made
  // by converting the first, so their order matters.
  const RunningProgram program(
      Command("-torsb " + Quoted(game_ + "\\Wall.rsb") + " -topng " + Quoted(pngs_ + "\\Wall.png")),
      output_);
  EXPECT_EQ(DismissMessageBox(program), "Texwain: 2 file(s) converted, 0 failed.");
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_EQ(Output(), "2 converted, 0 copied as they are, 0 failed\n");
  EXPECT_EQ(ReadText(results_ + "\\Wall.rsb"), ReadText(game_ + "\\Wall.rsb"));
}

// A folder or file that the player named and that cannot be converted is a failure, never a skip.
TEST_F(CommandLine, APathThatCannotBeTakenFailsAndMakesNothing) {
  const std::string missing = scratch_ / "missing";
  // `Path()` ends in a backslash, so the whole path has 262 characters, three more than Windows
  // takes.
  const std::string long_folder = scratch_ / std::string(262 - scratch_.Path().size(), 'L');
  MakeFolderAsNamed(scratch_.Path(), ToWide(FileNameOf(long_folder)));
  // A link that leads to itself, which Windows cannot resolve.
  const std::string round = scratch_ / "round";
  StartOnHost("/bin/ln", {"-s", "round", HostPath(round)});
  // Another process makes the link, so wait until Windows reports it as unresolvable; a run
  // started sooner could find nothing there and fail with a different message.
  ASSERT_TRUE(WaitFor([&] {
    return GetFileAttributesA(round.c_str()) == INVALID_FILE_ATTRIBUTES &&
           GetLastError() == ERROR_CANT_RESOLVE_FILENAME;
  }));
  const std::string nothing = ": there is no such file or folder";
  const std::string device = ": Windows takes the name for its device ";
  const std::string dot_or_space = ": Windows cannot open a name that ends in a dot or a space";
  const struct {
    std::string argument, failure;
  } cases[] = {
      {missing, missing + nothing},
      {missing + "/", missing + nothing},
      {missing + ".rsb", missing + ".rsb" + nothing},
      {R"(\\nosuchserver\share\tex)", R"(\\nosuchserver\share\tex)" + nothing},
      {long_folder, long_folder +
                        ": its path is too long for Windows: 262 characters, of which Windows "
                        "takes 259"},
      {round, round + ": Windows cannot reach it (Windows error 1921: the filename cannot be "
                      "resolved)"},
      {game_ + "\\AUX.rsb", game_ + "\\AUX.rsb" + device + "AUX"},
      {game_ + "\\nul.rsb", game_ + "\\nul.rsb" + device + "nul"},
      {R"(\??\)" + game_ + "\\CON.rsb", R"(\??\)" + game_ + "\\CON.rsb" + device + "CON"},
      // Windows would take them for Wall.rsb.
      {game_ + "\\Wall.rsb.", game_ + "\\Wall.rsb." + dot_or_space},
      {game_ + "\\Wall.rsb ", game_ + "\\Wall.rsb " + dot_or_space},
  };
  std::string arguments = "-torsb";
  std::string expected;
  // One run takes the whole table, and the failures must appear in its order. The counts of 11
  // below go with its length.
  for (const auto& [argument, failure] : cases) {
    arguments += " " + Quoted(argument);
    expected += "FAILED " + failure + "\n";
  }
  ASSERT_TRUE(AllocConsole());
  const RunningProgram program(Command(arguments), output_);
  EXPECT_EQ(DismissMessageBox(program), "Texwain: 0 file(s) converted, 11 failed.");
  EXPECT_EQ(program.WaitForExit(), 1);
  EXPECT_EQ(Output(), expected + "0 converted, 0 copied as they are, 11 failed\n");
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(pngs_));
}

// Windows takes a folder's path in more text than its calls take, and one typed with a dot at its
// end, for the folder that they lead to.
TEST_F(CommandLine, ATypedFolderIsTheOneThatWindowsTakesItFor) {
  const std::map<std::string, std::string> originals = ReadTree(game_);
  // Both texts grow past 260 characters yet still lead to `game_`, so they have to be resolved
  // before their length is judged.
  std::string dots = game_;
  std::string ups = game_;
  while (dots.size() <= 260) dots += "\\.";
  while (ups.size() <= 260) ups += "\\sub\\..";
  ASSERT_TRUE(AllocConsole());
  // Windows drops the final dot. The two passes over `game_` make the folder that the third
  // argument names.
  const std::string arguments = Quoted(dots) + " " + Quoted(ups) + " -torsb " + Quoted(pngs_ + ".");
  EXPECT_EQ(RunningProgram(Command(arguments), output_).WaitForExit(), 0);
  const std::string to_png = "Converting " + game_ + " to " + pngs_ + " ...\n";
  // The second pass finds the same three files: what the first put in Converted_to_PNG is not
  // taken in.
  EXPECT_EQ(Output(), to_png + to_png + "Converting " + pngs_ + " to " + results_ + " ...\n" +
                          "6 converted, 3 copied as they are, 0 failed\n");
  EXPECT_EQ(ReadTree(results_), originals);
  EXPECT_FALSE(fs::exists(pngs_ + "\\Game_Ready_Textures"));
}

// The copy of a game's BMP takes long enough to be caught in the middle. What a power cut leaves,
// Windows does not delete: the files under the converter's own names before it holds them for
// deletion, or once it has let go to put them in their place, and all of them when the whole
// system ends.
TEST_F(CommandLine, AKilledRunLeavesNoPartOfAFileToTheNext) {
  const std::string picture(64 << 20, 'x');
  WriteText(pngs_ + "\\Big.bmp", picture);
  WriteText(pngs_ + "\\sub\\Small.bmp", "small");
  // The manifest marks both as BMP, so they are copied and their contents need not be pictures.
  WriteText(pngs_ + "\\Halvorn_Texwain.txt", "big.bmp\tBMP\r\nsub\\small.bmp\tBMP\r\n");
  const std::string command = Command("-torsb " + Quoted(pngs_));
  const RunningProgram killed(command, output_);
  // A file in the folder shows that the copy has begun; killing sooner would test nothing.
  WaitUntil("a file to be written",
            [&] { return fs::exists(results_) && !fs::is_empty(results_); });
  killed.Kill();
  EXPECT_TRUE(fs::is_empty(results_));

  // Each name departs in some detail from the converter's own pattern, a tilde, two numbers and
  // .tmp, so the clean-up must leave it.
  const std::map<std::string, std::string> players = {{"~Halvorn Texwain notes.tmp", "mine"},
                                                      {"~Halvorn Texwain 12.tmp", "mine"},
                                                      {"Halvorn Texwain 12-1.tmp", "mine"},
                                                      {"sub/~Halvorn Texwain 12-1.tmp~", "mine"}};
  for (const auto& [name, text] : players) WriteText(results_ + "\\" + name, text);
  // These do fit the pattern, at the top and in a subfolder, and must go, as must the empty one.
  for (const char* left : {"~Halvorn Texwain 4242-7.tmp", "sub\\~Halvorn Texwain 17-100.tmp"}) {
    WriteText(results_ + "\\" + left, picture.substr(0, 1000));
  }
  WriteText(results_ + "\\~Halvorn Texwain 4242-8.tmp", "");
  // As a converter that is writing it now holds it.
  const std::string in_use = results_ + "\\sub\\~Halvorn Texwain 99-1.tmp";
  // Sharing nothing but deletion keeps others from opening the file to read or write. The run must
  // leave it in place while this handle is open.
  Handle other_run = OwnHandle(CreateFileA(in_use.c_str(), GENERIC_WRITE | DELETE,
                                           FILE_SHARE_DELETE, nullptr, CREATE_NEW, 0, nullptr));
  ASSERT_TRUE(other_run);

  ASSERT_TRUE(AllocConsole());
  EXPECT_EQ(RunningProgram(command, output_).WaitForExit(), 0);
  // Closed before the tree is read, as the handle does not share reading.
  other_run.reset();
  std::map<std::string, std::string> expected = players;
  expected["Big.bmp"] = picture;
  expected["sub/Small.bmp"] = "small";
  expected["sub/~Halvorn Texwain 99-1.tmp"] = "";
  const std::map<std::string, std::string> results = ReadTree(results_);
  const auto names = [](const std::map<std::string, std::string>& tree) {
    std::vector<std::string> names;
    names.reserve(tree.size());
    for (const auto& [name, text] : tree) names.push_back(name);
    return names;
  };
  // Names come first, for a short message; the contents are compared inside `EXPECT_TRUE` so that
  // a mismatch does not print 64 MiB.
  EXPECT_EQ(names(results), names(expected));
  EXPECT_TRUE(results == expected);
}

TEST(ProgramFile, TellsWindowsNotToRedirectItsOutput) {
  HMODULE program = LoadLibraryExA(TEXWAIN, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC manifest = FindResourceA(program, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  ASSERT_TRUE(program && manifest);
  // A resource has no terminating zero, so its size bounds the string. With an execution level
  // named in the manifest, Windows neither redirects writes to protected folders nor guesses that
  // the program wants elevation.
  EXPECT_THAT(std::string(static_cast<char*>(LoadResource(program, manifest)),
                          SizeofResource(program, manifest)),
              HasSubstr(R"(<requestedExecutionLevel level="asInvoker")"));
  FreeLibrary(program);
}

class Window : public Program {
 protected:
  // What the log box has gained since the last call, once that holds this text.
  std::string LogUpTo(const std::string& text) {
    std::string gained;
    WaitUntil(text, [&] {
      // `log_seen_` counts characters without carriage returns, so they are removed before the
      // cut. Whatever has come after the awaited text is handed out too and not seen again.
      gained = WithLineFeeds(WindowText(log_box_)).substr(log_seen_);
      return gained.find(text) != std::string::npos;
    });
    log_seen_ += gained.size();
    return gained;
  }
  std::string LogUpToSummary() { return LogUpTo(" failed.\n"); }

  // Started once the base class has laid out the files. The two handles below come from the
  // running program, so this member must stay ahead of them.
  const RunningProgram program_{Quoted(TEXWAIN)};
  HWND window_ = program_.Window("HalvornTexwain");
  HWND log_box_ = FindWindowExA(window_, nullptr, "EDIT", nullptr);
  size_t log_seen_ = 0;
};

TEST_F(Window, EachButtonConvertsAndSumsUpItsOwnWork) {
  EXPECT_EQ(WindowText(window_), "Halvorn Texwain 1.0");
  Click(window_, "RSB folder to PNG...");
  program_.AnswerFolderChooser(ToWide(game_));
  EXPECT_EQ(LogUpToSummary(), "Converting " + game_ + " to " + pngs_ + " ...\n" +
                                  "RSB to PNG: 2 converted, 1 copied as they are, 0 failed.\n");

  WriteText(pngs_ + R"(\sub\deeper\Broken.png)", "");
  Click(window_, "PNG/BMP folder to RSB...");
  program_.AnswerFolderChooser(ToWide(pngs_));
  EXPECT_THAT(LogUpToSummary(),
              EndsWith("Broken.png: not a PNG file\n"
                       "PNG to RSB: 2 converted, 1 copied as they are, 1 failed.\n"));

  Click(window_, "RSB files to PNG...");
  program_.AnswerFileChooser(ToWide(game_ + "\\Wall.rsb"));
  EXPECT_EQ(LogUpToSummary(), "RSB to PNG: 1 converted, 0 copied as they are, 0 failed.\n");

  Click(window_, "PNG/BMP files to RSB...");
  HWND cancelled = program_.Dialog();
  PostMessageA(cancelled, WM_COMMAND, IDCANCEL, 0);
  // The next click needs the buttons enabled again after the chooser has gone. The cancelled
  // choice logs nothing, as the next exact comparison shows.
  WaitUntil("the buttons", [&] { return IsWindowEnabled(GetDlgItem(window_, 1)); });

  // A folder's name takes the chooser there, where several files can then be named.
  WriteBytes(pngs_ + "\\New.png", EncodePng(Photo(2, 2)));
  Click(window_, "PNG/BMP files to RSB...");
  program_.AnswerFileChooser(ToWide(pngs_));
  program_.AnswerFileChooser(LR"("Wall.png" "New.png")");
  EXPECT_EQ(LogUpToSummary(), "PNG to RSB: 2 converted, 0 copied as they are, 0 failed.\n");
  EXPECT_TRUE(fs::exists(results_ + "\\New.RSB"));

  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_.WaitForExit(), 0);
}

TEST_F(Window, ConvertsDroppedFilesButNotFolders) {
  WriteText(game_ + "\\notes.txt", "not a picture");
  // Windows' programs could open neither the folder nor the picture that this texture would give.
  const std::string long_folder = scratch_ / std::string(262 - scratch_.Path().size(), 'L');
  MakeFolderAsNamed(scratch_.Path(), ToWide(FileNameOf(long_folder)));
  // A folder of 236 characters: the texture in it fits with 245, but Converted_to_PNG and Wall.png
  // bring it to 262 and the manifest to 273.
  const std::string deep = scratch_ / std::string(236 - scratch_.Path().size(), 'D');
  WriteBytes(deep + "\\Wall.rsb", EncodeRsb(Photo(2, 2), kPlain565));
  // Wall.png does not exist until the first file is converted, so the order matters. The folder
  // earns advice and notes.txt nothing; neither counts as a failure.
  program_.Drop(window_, {game_ + "\\Wall.rsb", game_, game_ + "\\notes.txt", pngs_ + "\\Wall.png",
                          long_folder, deep + "\\Wall.rsb"});
  const auto too_long = [](int length) {
    return "its path is too long for Windows: " + std::to_string(length) +
           " characters, of which Windows takes 259";
  };
  EXPECT_EQ(LogUpToSummary(),
            "Drop a folder on the buttons' folder choices instead: " + game_ + "\nFAILED " +
                long_folder + ": " + too_long(262) + "\nFAILED " + deep +
                "\\Converted_to_PNG\\Wall.png: cannot write the file (" + too_long(262) +
                ")\nFAILED " + deep +
                "\\Converted_to_PNG\\Halvorn_Texwain.txt: cannot write the file (" + too_long(273) +
                ")\nDropped files: 2 converted, 0 copied as they are, 3 failed.\n");
  EXPECT_FALSE(fs::exists(deep + "\\Converted_to_PNG"));
  EXPECT_EQ(ReadText(results_ + "\\Wall.rsb"), ReadText(game_ + "\\Wall.rsb"));

  // More text than an edit box holds unless it is told to.
  program_.Drop(window_, std::vector(150, game_ + "\\" + std::string(150, 'x') + ".png"));
  EXPECT_THAT(LogUpToSummary(),
              EndsWith("\nDropped files: 0 converted, 0 copied as they are, 150 failed.\n"));
  // A line is never broken, so no edit box can lose the part of it after the break.
  const std::string log = WindowText(log_box_);
  // The last line break leaves an empty line after it, hence the 1 more.
  EXPECT_EQ(SendMessageA(log_box_, EM_GETLINECOUNT, 0, 0), std::ranges::count(log, '\n') + 1);
}

// A leftover of an ended run there goes by its name, and a picture takes the place of a name, never
// reaching through a link to a player's file or changing a game's read-only one.
TEST_F(Window, ADropReachesNoFileThroughALink) {
  const std::string players = scratch_ / "notes";
  const std::string games = scratch_ / "game.png";
  WriteText(players, "the player's");
  WriteText(games, "the game's");
  ASSERT_TRUE(SetFileAttributesA(games.c_str(), FILE_ATTRIBUTE_READONLY));
  fs::create_directories(pngs_);
  // The name fits the pattern of a leftover, so the clean-up must remove the link and spare its
  // target.
  MakeFileLink(pngs_ + "\\~Halvorn Texwain 1-1.tmp", players);
  MakeFileLink(pngs_ + "\\Wall.png", games);
  program_.Drop(window_, {game_ + "\\Wall.rsb"});
  EXPECT_EQ(LogUpToSummary(), "Dropped files: 1 converted, 0 copied as they are, 0 failed.\n");
  EXPECT_EQ(ReadText(players), "the player's");
  EXPECT_EQ(ReadText(games), "the game's");
  EXPECT_EQ(GetFileAttributesA(games.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  EXPECT_THAT(ReadTree(pngs_), ElementsAre(Pair("Halvorn_Texwain.txt", _), Pair("Wall.png", _)));
  EXPECT_EQ(Decoded(DecodePng, ReadBytes(pngs_ + "\\Wall.png")),
            Decoded(DecodeRsbPicture, ReadBytes(game_ + "\\Wall.rsb")));
  // Windows does not delete a read-only file, so the attribute goes before the scratch folder
  // does.
  SetFileAttributesA(games.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Window, ANameBeyondTheCodePageFailsAndStandsForNoOtherFile) {
  PutLookAlikes();
  program_.Drop(window_, {beyond_});
  EXPECT_EQ(LogUpToSummary(),
            beyond_failed_ + "\nDropped files: 0 converted, 0 copied as they are, 1 failed.\n");

  Click(window_, "RSB files to PNG...");
  program_.AnswerFileChooser(beyond_);
  EXPECT_EQ(LogUpToSummary(),
            beyond_failed_ + "\nRSB to PNG: 0 converted, 0 copied as they are, 1 failed.\n");

  const std::string look_alike = scratch_ / "Lodz";
  WriteBytes(look_alike + "\\a.rsb", EncodeRsb(Photo(2, 2), kPlain565));
  fs::copy(look_alike, fs::path(ToWide(scratch_ / "") + L"\u0141odz"));
  Click(window_, "RSB folder to PNG...");
  program_.AnswerFolderChooser(ToWide(scratch_ / "") + L"\u0141odz");
  EXPECT_EQ(LogUpToSummary(), "FAILED " + scratch_ / "?odz" +
                                  ": the name does not fit the system's ANSI code page\n"
                                  "RSB to PNG: 0 converted, 0 copied as they are, 1 failed.\n");
  // Lodz.rsb and the folder Lodz were there to be taken by mistake.
  EXPECT_FALSE(fs::exists(pngs_));
  EXPECT_FALSE(fs::exists(look_alike + "\\Converted_to_PNG"));
}

TEST_F(Window, AWalkTurnsOtherWorkAwayAndEndsWhenTheWindowCloses) {
  // Far more work than is done before the test has had its say; links keep it cheap to set up.
  constexpr size_t kTextures = 500;
  const std::string many = scratch_ / "many";
  const std::string converted = many + "\\Converted_to_PNG";
  WriteBytes(many + "\\0.rsb", EncodeRsb(Photo(1024, 512), kPlain565));
  for (size_t i = 1; i < kTextures; ++i) {
    fs::create_hard_link(many + "\\0.rsb", many + "\\" + std::to_string(i) + ".rsb");
  }
  Click(window_, "RSB folder to PNG...");
  program_.AnswerFolderChooser(ToWide(many));
  // Waiting for this line makes sure that the walk is under way when the drop, click and close
  // arrive.
  LogUpTo("Converting ");

  program_.Drop(window_, {game_ + "\\Wall.rsb"});
  Click(window_, "RSB files to PNG...");
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_.WaitForExit(), 0);

  EXPECT_FALSE(fs::exists(pngs_));
  // The manifest is written even when the walk is broken off. More than none and fewer than all
  // 500 recorded shows that it was stopped midway.
  const size_t recorded = ParseManifest(ReadText(converted + "\\" + kManifestFileName)).size();
  EXPECT_GT(recorded, 0u);
  EXPECT_LT(recorded, kTextures);
  // One file more than the records, the manifest itself: each finished picture is recorded and no
  // part of one is left.
  EXPECT_EQ(ReadTree(converted).size(), recorded + 1);
}

}  // namespace
}  // namespace texwain

// The real HalvornSetup.exe with its window, on a virtual display.
#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "host/code_page.h"
#include "host/files.h"
#include "setup/sample_install.h"
#include "setup/troubled_compiler.h"
#include "setup/window/form.h"
#include "setup/window/worker.h"
#include "setup/window_driver.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr COLORREF kRedText = RGB(200, 0, 0);
constexpr COLORREF kGreenText = RGB(0, 130, 0);
constexpr COLORREF kRedBar = RGB(204, 0, 0);
constexpr COLORREF kEmptyBar = RGB(230, 230, 230);
constexpr int kPixelsInBar = 663 * 14;

constexpr char kLocked[] = "campaigns- plans- pack- cd- language- pack_campaigns- pack_plans-";

// The controls that follow the folders: "+" is usable, "-" is not, and "=x" is usable and ticked.
std::string State(const WindowDriver& window) {
  const std::pair<ControlId, const char*> controls[] = {
      {kMigrateCampaigns, "campaigns"},
      {kMigratePlans, " plans"},
      {kInstallEagleWatch, " pack"},
      {kEagleWatchFolder, " cd"},
      {kLanguage, " language"},
      {kMigrateEagleWatchCampaigns, " pack_campaigns"},
      {kMigrateEagleWatchPlans, " pack_plans"}};
  std::string state;
  for (const auto& [id, name] : controls) {
    state += name;
    // Usability is asked first, so a box that is ticked but disabled reads as "-"; a test that
    // cares about such a tick has to ask IsTicked.
    state += !window.IsEnabled(id) ? "-" : window.IsTicked(id) ? "=x" : "+";
  }
  return state;
}

// Waits for either end of a build, then tells which it was: Cancel reads Close after a success,
// and Build is usable again after a failure. Build must already be disabled on entry, or the wait
// ends at once and a build that has hardly begun counts as failed. Click sees to that, as it
// returns when the click is dealt with; after Press, which only posts the key, a test has to wait
// first.
bool Succeeds(const WindowDriver& window) {
  return WaitFor([&] { return window.Text(kCancel) == "Close" || window.IsEnabled(kBuild); }) &&
         window.Text(kCancel) == "Close";
}

// A build that does not end makes Succeeds false too, so Build must also be usable again.
bool Fails(const WindowDriver& window) { return !Succeeds(window) && window.IsEnabled(kBuild); }

bool Shows(const WindowDriver& window, int id, COLORREF colour, int pixels) {
  return WaitFor([&] { return window.CountPixels(id, colour) == pixels; });
}

bool ShowsSome(const WindowDriver& window, int id, COLORREF colour) {
  return WaitFor([&] { return window.CountPixels(id, colour) > 0; });
}

// Presses Tab, and returns where the focus went.
int Tab(const WindowDriver& window) {
  const int before = window.Focus();
  window.Press(VK_TAB);
  // The key is posted, so the focus moves some time later. If it does not move, the wait runs out
  // and the old control's id is returned, which the caller's comparison then shows.
  WaitFor([&] { return window.Focus() != before; });
  return window.Focus();
}

// As a keyboard of another language types it: Windows has it whole, whatever the code page lacks.
void TypeWide(const WindowDriver& window, int id, const std::wstring& text) {
  SendMessageW(window.Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring WideText(const WindowDriver& window, int id) {
  // WM_GETTEXTLENGTH leaves out the terminating null, which WM_GETTEXT needs room for. The second
  // call returns the length without it, so the resize cuts it off: for "abc" the buffer is 4 long
  // and the result 3.
  std::wstring text(SendMessageW(window.Control(id), WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
  text.resize(SendMessageW(window.Control(id), WM_GETTEXT, text.size(),
                           reinterpret_cast<LPARAM>(text.data())));
  return text;
}

void ChooseInstaller(const WindowDriver& window, const std::wstring& path) {
  // Posted, because the click is not over before the dialog is.
  PostMessageA(window.Control(kChooseInstaller), BM_CLICK, 0, 0);
  HWND dialog = nullptr;
  // A failed ASSERT leaves only this helper and the test goes on, so callers check afterwards what
  // came into the source box.
  ASSERT_TRUE(WaitFor([&] {
    return dialog = window.Dialog(
               "Choose the GOG installer of Rainbow Six (setup_tolvanes_rainbow_six_....exe)");
  }));
  // The file name box has the id edt1 in one style of the common dialog and cmb13 in another. A
  // message to an id that the dialog lacks does nothing, so both are tried.
  for (const int name_box : {edt1, cmb13}) {
    SendDlgItemMessageW(dialog, name_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  }
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class Window : public testing::Test, protected SampleInstall {
 protected:
  void Fill(const WindowDriver& window) const {
    MakeFolders(destination);
    window.Type(kSource, game);
    window.Type(kDestination, destination);
  }
};

TEST_F(Window, TheFormFollowsTheGameFolder) {
  const WindowDriver window(setup);
  const std::string empty = "campaigns- plans- pack- cd+ language+ pack_campaigns- pack_plans-";
  EXPECT_EQ(State(window), empty);
  EXPECT_EQ(window.Text(kEagleWatchStatus), "Eagle Watch CD, or a copy of it (optional):");

  window.Type(kSource, game);
  EXPECT_EQ(State(window), "campaigns+ plans+ pack=x cd- language- pack_campaigns+ pack_plans+");
  EXPECT_EQ(window.Text(kEagleWatchStatus), "Eagle Watch found in the Rainbow Six folder.");

  // The player's no stands while the finding is the same.
  window.Click(kInstallEagleWatch);
  RemoveFile(game + "data/plan/Side door.pln");
  RemoveFile(game + "data/text/briefing/english/mp01.txt");
  WriteText(game + "data/text/briefing/german/mp01.txt", "");
  // The added dot names the same folder by a different text, so the form looks again. It now finds
  // no plan in the game, and a German briefing in place of the English one. The pack stays
  // unticked from the click above, which leaves its two migrations unusable.
  window.Type(kSource, game + ".");
  EXPECT_EQ(State(window), "campaigns+ plans- pack+ cd- language+ pack_campaigns- pack_plans-");
  EXPECT_EQ(window.Text(kLanguage), "German");

  // Any file stands for an installer here: the form does not look into it.
  window.Click(kMigrateCampaigns);
  ChooseInstaller(window, ToWide(game + "RainbowSix.exe"));
  EXPECT_TRUE(WaitFor([&] { return window.Text(kSource) == game + "RainbowSix.exe"; }));
  EXPECT_EQ(State(window), empty);
  EXPECT_FALSE(window.IsTicked(kMigrateCampaigns));
}

// Lukasz stands for the look-alike that the code page would put in Łukasz's place.
TEST_F(Window, ItInstallsOnlyWhereThePlayerPointsWhateverTheSpelling) {
  namespace fs = std::filesystem;
  const fs::path look_alike = fs::path(scratch.Path()) / L"Lukasz";
  const fs::path chosen = fs::path(scratch.Path()) / L"\u0141ukasz";
  // Both folders hold a setup.exe, so a path that lost its first letter would still lead to a
  // file, and only the comparison of the wide text tells the two apart.
  for (const fs::path& folder : {look_alike, chosen}) {
    fs::create_directory(folder);
    std::ofstream(folder / L"setup.exe").put('x');
  }
  const WindowDriver window(setup);
  // Windows would keep the text of any other kind in the code page, and the look-alike with it.
  for (const int box : {kSource, kDestination, kEagleWatchFolder}) {
    EXPECT_TRUE(IsWindowUnicode(window.Control(box)));
  }
  ChooseInstaller(window, (chosen / L"setup.exe").wstring());
  EXPECT_TRUE(
      WaitFor([&] { return WideText(window, kSource) == (chosen / L"setup.exe").wstring(); }));

  // No migration is offered from a folder that the install cannot name.
  fs::create_directories(chosen / L"data\\save");
  std::ofstream(chosen / L"data\\save\\Alpha.cmp").put('x');
  TypeWide(window, kSource, chosen.wstring());
  EXPECT_FALSE(window.IsEnabled(kMigrateCampaigns));

  window.Type(kSource, game);
  TypeWide(window, kDestination, chosen.wstring());
  window.Click(kBuild);
  ASSERT_TRUE(Fails(window));
  EXPECT_THAT(window.Text(kLog),
              EndsWith("The destination cannot be used: " + scratch / "?ukasz" +
                       " has letters in its name that are not in Windows' language for "
                       "non-Unicode programs.\r\n"));
  EXPECT_THAT(FileNames(scratch / "Lukasz"), testing::ElementsAre("setup.exe"));

  window.Type(kDestination, ShortName(game) + "Halvorn");
  window.Click(kBuild);
  ASSERT_TRUE(Fails(window));
  EXPECT_THAT(window.Text(kLog), EndsWith("The destination cannot be inside the Rainbow Six "
                                          "folder.\r\n"));
}

TEST_F(Window, TheCommandLinePrefillsTheFormAndBuildTakesWhatItShows) {
  const std::string cd = MoveEagleWatchToCd({"ENGLISH", "GERMAN"});
  MoveSetupTo(scratch.Path());
  // The dot after each folder keeps a trailing backslash from standing right before the closing
  // quote, where it would escape the quote and join the arguments that follow.
  const WindowDriver window(setup, "--source \"" + game + ".\" --plans --ewmigrate --language " +
                                       "french --eaglewatch \"" + cd + ".\"");
  EXPECT_EQ(State(window), "campaigns+ plans=x pack=x cd+ language+ pack_campaigns=x pack_plans+");
  EXPECT_EQ(window.Text(kEagleWatchStatus), "Eagle Watch CD found.");
  EXPECT_EQ(window.Text(kLanguage), "English");

  SendMessageA(window.Control(kLanguage), CB_SETCURSEL, 2, 0);
  window.Click(kBuild);
  ASSERT_TRUE(Succeeds(window)) << window.Text(kLog);
  const std::vector<std::string> files = FileNames(scratch / "Halvorn");
  // Of the four migrations, --plans and --ewmigrate ticked the game's plans and the pack's
  // campaigns. Files of those two must be there, and files of the two left unticked must not.
  EXPECT_THAT(files, testing::IsSupersetOf({"data/plan/Side door.pln", "mpack/save/Bravo.mpc",
                                            "mpack/text/briefing/german/mp01.txt"}));
  EXPECT_THAT(files, Not(testing::Contains("data/save/Alpha.cmp")));
  EXPECT_THAT(files, Not(testing::Contains("mpack/plan/Rooftop.pln")));
}

TEST_F(Window, InTheGameFolderItProposesOneBesideItAndDoesWithoutItsPicture) {
  ReplacePayload("ARTWORK", Bytes{0, 0, 0, 0x80, 0, 0, 0, 0x80, 1, 2, 3, 4});
  MoveSetupTo(game);
  const WindowDriver window(setup);
  EXPECT_EQ(window.Text(kSource), game);
  EXPECT_EQ(window.Text(kDestination), scratch / "Halvorn");
  RECT client;
  GetClientRect(window.Window(), &client);
  EXPECT_EQ(client.right, 546);

  window.Click(kCancel);
  EXPECT_EQ(window.WaitForExit(), 0);
}

// Named in ANSI, the setup's own folder would be its look-alike, which holds a game.
TEST_F(Window, ItTakesNoLookAlikeForItsOwnFolder) {
  namespace fs = std::filesystem;
  const fs::path own = fs::path(scratch.Path()) / L"\u0141ukasz";
  fs::create_directory(own);
  fs::copy_file(setup, own / "HalvornSetup.exe");
  fs::rename(game, scratch / "Lukasz");
  // No ANSI command line can name the folder, so the setup is started from inside it.
  const fs::path before = fs::current_path();
  fs::current_path(own);
  {
    const WindowDriver window(".\\HalvornSetup.exe");
    // The setup took the folder as its current one when it started, so the test can go back.
    // Windows does not delete a folder that is some process's current one, so the setup also has
    // to end with this block, before remove_all.
    fs::current_path(before);
    // Nor any folder in it, which the install would refuse.
    EXPECT_EQ(window.Text(kSource), "");
    EXPECT_EQ(window.Text(kDestination), "");
  }
  // DeleteTree cannot name it either.
  fs::remove_all(own);
}

// Build refuses them before it makes a folder, as the console does, and the setup proposes none.
TEST_F(Window, ADestinationThatWindowsWouldNotTakeAsTypedIsRefusedBeforeAFolderIsMade) {
  // Here named is the part of the path that the message must blame: in the first case the parent
  // with the space at its end, not the whole text.
  const struct {
    std::string typed, named, why;
  } cases[] = {
      {scratch / "Games \\Halvorn", scratch / "Games ",
       " ends in a dot or a space, which Windows leaves out of names."},
      {scratch / "AUX", scratch / "AUX", " has the name of a device, which Windows opens instead."},
  };
  const auto entries = [&] {
    const std::filesystem::recursive_directory_iterator found(scratch.Path());
    return std::set<std::filesystem::path>(begin(found), end(found));
  };
  MakeFolderAsNamed(scratch.Path(), L"setup ");
  MoveSetupTo(scratch / "setup \\");
  const auto before = entries();
  const WindowDriver window(setup);
  EXPECT_EQ(window.Text(kDestination), "");
  window.Type(kSource, game);
  for (const auto& [typed, named, why] : cases) {
    SCOPED_TRACE(typed);
    window.Type(kDestination, typed);
    window.Click(kBuild);
    ASSERT_TRUE(Fails(window));
    EXPECT_THAT(window.Text(kLog),
                EndsWith("The destination cannot be used: " + named + why + "\r\n"));
  }
  EXPECT_EQ(entries(), before);
}

// Japanese Windows' code page, in which the second byte of 表 is a backslash's. The files are made
// through our own helpers, as the test's others take names for UTF-8.
class CodePage932 : public Window {};

TEST_F(CodePage932, ASetupOfATwoByteNameInTheGameFolderProposesTheFolderBesideIt) {
  ASSERT_EQ(GetACP(), 932u) << "run this as tests/support/under-code-page-932 would";
  // ソ is the bytes 83 5C and 表 is 95 5C, and 5C is the backslash. Code that looked for the last
  // separator byte by byte would cut either name in half.
  const std::string folder = scratch / (ToAnsi(L"\u30BD") + "\\");
  ASSERT_TRUE(RenameFile(game.substr(0, game.size() - 1), folder.substr(0, folder.size() - 1)));
  const std::string program = folder + ToAnsi(L"\u8868") + ".exe";
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(setup, bytes) && WriteWholeFile(program, bytes.data(), bytes.size()));
  const WindowDriver window(program);
  EXPECT_EQ(window.Text(kSource), folder);
  EXPECT_EQ(window.Text(kDestination), scratch / "Halvorn");
}

TEST_F(Window, AHugePlanIsOfferedLikeAnyOther) {
  // This is 2 GiB less 64 KiB: it still fits a signed 32-bit int, but adding 65,536 to it does
  // not.
  Resize(game + "data/plan/Rooftop.pln", 0x7FFF0000);
  const WindowDriver window(setup);
  window.Type(kSource, game);
  EXPECT_TRUE(window.IsEnabled(kMigrateEagleWatchPlans));
}

// Any program will do for the library: were it loaded, there would be no rich edit class.
TEST_F(Window, LoadsNoLibraryThatLiesBesideIt) {
  MoveSetupTo(scratch.Path());
  WriteBytes(scratch / "Msftedit.dll", TroubledCompiler());
  const WindowDriver window(setup);
  EXPECT_EQ(FindWindowExA(window.Window(), nullptr, "RICHEDIT50W", nullptr), window.Control(kLog));
}

TEST_F(Window, TabFollowsTheFormAndEnterBuildsAGameThatPlaysAndThenCloses) {
  const std::string cd = MoveEagleWatchToCd({"ENGLISH"});
  const WindowDriver window(setup);
  Fill(window);
  window.Type(kEagleWatchFolder, cd);
  // One full round, by control ids; the 104 at the end shows that the order wraps. The loop stops
  // at the first wrong id, as the later steps would be off too.
  for (const int id :
       {104, 105, 101, 102, 103, 106, 111, 112, 113, 114, 116, 117, 118, 107, 108, 104}) {
    ASSERT_EQ(Tab(window), id);
  }

  window.Press(VK_RETURN);
  // Enter is only posted. Until the setup has handled it Build is still usable, and Succeeds would
  // take that for a failed build.
  ASSERT_TRUE(WaitFor([&] { return !window.IsEnabled(kBuild); }));
  ASSERT_TRUE(Succeeds(window)) << window.Text(kLog);
  EXPECT_TRUE(ShowsSome(window, kLog, kGreenText));
  EXPECT_THAT(window.Text(kLog), testing::StartsWith("Checking "));
  EXPECT_THAT(window.Text(kLog), EndsWith("for the mission pack.\r\n\r\nInstallation complete!"));
  EXPECT_TRUE(IsFile(destination + "Eagle Watch.lnk"));
  ExpectPlays();
  ExpectPlaysEagleWatch();

  // A new source otherwise makes the form work out its state again; after a finished install it
  // must unlock nothing. With the focus on Cancel, Enter then closes the window.
  window.Type(kSource, game + ".");
  EXPECT_EQ(State(window), kLocked);
  EXPECT_FALSE(window.IsEnabled(kBrowseSource));
  EXPECT_EQ(window.Focus(), kCancel);
  window.Press(VK_RETURN);
  EXPECT_EQ(window.WaitForExit(), 0);
}

TEST_F(Window, WhileItInstallsTheFormIsLockedAndTheWindowStays) {
  // The event exists before the setup starts, and the compiler put in below is held at it until
  // SetEvent, so the checks can look at a build halfway. Manual reset keeps it open once set.
  const Handle gate(CreateEventA(nullptr, TRUE, FALSE, kCompilerGate));
  ReplacePayload("TCC_EXE", TroubledCompiler());
  WriteText(game + "data/text/briefing/german/mp01.txt", "");
  const WindowDriver window(setup);
  Fill(window);
  const std::string unlocked = State(window);
  window.Click(kBuild);

  // The compiler runs at 90 of the two games' 200.
  EXPECT_TRUE(Shows(window, kProgress, GetSysColor(COLOR_HIGHLIGHT), 663 * 90 / 200 * 14));
  EXPECT_THAT(window.Text(kLog), HasSubstr("Recompiling the game's code"));
  window.Click(kCancel);
  SendMessageA(window.Window(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window.Window()));
  for (const int id : {kBuild, kSource, kDestination}) EXPECT_FALSE(window.IsEnabled(id)) << id;
  EXPECT_TRUE(window.IsEnabled(kBrowseSource));
  EXPECT_EQ(State(window), kLocked);

  // What Browse does when the player has chosen.
  window.Type(kEagleWatchFolder, game);
  EXPECT_EQ(State(window), kLocked);

  SetEvent(gate.get());
  ASSERT_TRUE(Fails(window));
  EXPECT_EQ(State(window), unlocked);
  EXPECT_TRUE(window.IsEnabled(kLanguage));
}

TEST_F(Window, AFailureShowsRedAndTheNextBuildSucceeds) {
  const WindowDriver window(setup);
  const auto expect_failure = [&](const std::string& line) {
    window.Click(kBuild);
    ASSERT_TRUE(Fails(window));
    EXPECT_THAT(window.Text(kLog), EndsWith(line + "\r\n"));
  };
  expect_failure("Choose the Rainbow Six folder and the folder to install Halvorn in.");
  window.Type(kSource, game + "RainbowSix.exe");
  window.Type(kDestination, "");
  expect_failure("Choose the folder to install Halvorn in.");
  window.Type(kSource, game);
  window.Type(kDestination, destination);
  window.Click(kInstallEagleWatch);
  expect_failure("The folder " + destination +
                 " does not exist. Choose an existing folder (Browse can make a new one).");
  EXPECT_TRUE(Shows(window, kProgress, kRedBar, kPixelsInBar));
  EXPECT_TRUE(ShowsSome(window, kLog, kRedText));
  EXPECT_EQ(State(window), "campaigns+ plans+ pack=x cd- language- pack_campaigns+ pack_plans+");

  MakeFolders(destination);
  window.Press(VK_RETURN);
  // Succeeds will not do here: Enter is posted, and Build may still be usable from the failure
  // before. The text Close comes only with a success.
  ASSERT_TRUE(WaitFor([&] { return window.Text(kCancel) == "Close"; }));
  EXPECT_THAT(window.Text(kLog), Not(HasSubstr("does not exist")));
  EXPECT_TRUE(Shows(window, kProgress, kEmptyBar, kPixelsInBar));
  EXPECT_TRUE(Shows(window, kLog, kRedText, 0));
}

TEST_F(Window, AWorkerThatCannotStartIsAFailedInstall) {
  const WindowDriver window(setup);
  Fill(window);
  // Leaves the setup no room for a thread's stack.
  std::vector<void*> taken;
  // Reserves the setup's free address space, from blocks of 1 GiB halved down to 1 MiB, each size
  // until no more fits. That leaves no free gap of 1 MiB. MEM_RESERVE takes addresses only, not
  // memory.
  for (size_t size = 1 << 30; size >= 1 << 20; size /= 2) {
    while (void* block =
               VirtualAllocEx(window.Process(), nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
      taken.push_back(block);
    }
  }
  window.Click(kBuild);
  // Click returned only after the setup had tried to start the worker, so the room can be given
  // back now, and the second build needs it. MEM_RELEASE wants a size of 0.
  for (void* block : taken) VirtualFreeEx(window.Process(), block, 0, MEM_RELEASE);
  EXPECT_EQ(window.Text(kLog), "The install could not be started: Windows is short of memory.\r\n");
  EXPECT_TRUE(Shows(window, kProgress, kRedBar, kPixelsInBar));

  window.Click(kBuild);
  EXPECT_TRUE(Succeeds(window));
}

TEST_F(Window, TheBarKeepsAnyPositionInsideItsFrame) {
  const WindowDriver window(setup);
  const struct {
    // With a range of 0 the bar is full, and a position outside the range is held at its ends. The
    // large case gives 663 * 2.0 / 2.1 = 631.4, so 631 columns, though 663 * 2,000,000,000 does
    // not fit 32 bits. Each count differs from the one before, so an old picture cannot pass for
    // the new.
    int position, range, filled_columns;
  } cases[] = {{1, 0, 663}, {-5, 10, 0}, {2'000'000'000, 2'100'000'000, 631}, {11, 10, 663}};
  for (const auto& test : cases) {
    SendMessageA(window.Window(), WM_SETUP_PROGRESS, test.position, test.range);
    EXPECT_TRUE(Shows(window, kProgress, GetSysColor(COLOR_HIGHLIGHT), test.filled_columns * 14))
        << test.position << " of " << test.range;
  }
}

// Here, because a console is a window too.
TEST_F(Window, WithoutItTheLogGoesToTheParentsConsole) {
  // A process has at most one console, so the old one must go before AllocConsole can succeed.
  // StartProgram starts the setup detached, so the log gets here only if the setup attaches itself
  // to this console.
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  // Given both folders, the setup opens no window, and WindowDriver would wait for one in vain.
  // The folders are the same, so it ends with an error to read.
  const Handle process = StartProgram(setup, R"(--source C:\same --dest C:\same)");
  WaitForSingleObject(process.get(), INFINITE);

  const Handle console =
      OwnHandle(CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  // At most 79 characters are read, from the top left corner; the last byte stays 0 and ends the
  // text.
  char screen[80] = {};
  DWORD count = 0;
  ReadConsoleOutputCharacterA(console.get(), screen, sizeof screen - 1, {0, 0}, &count);
  FreeConsole();
  EXPECT_THAT(screen, testing::StartsWith("The destination must be a different folder"));
}

}  // namespace

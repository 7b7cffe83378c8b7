/*
 * Shows a window of fixed size and runs conversions from its buttons and from dropped files.
 * RunWindow creates the window and its controls and then hands out messages; MainWindowProc finds
 * the MainWindow record through a pointer stored in the window and passes commands and drops on to
 * RunAlone, which admits one action at a time. The control ids tie the buttons in kControls to
 * their prompts and conversions in kActions. Results come back as lines through the session's log
 * sink, which is therefore set before the first message is handed out.
 */
#include "converter/window.h"

#include <windows.h>

#include <objbase.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "converter/actions.h"
#include "converter/base/files.h"
#include "converter/base/version.h"
#include "converter/choosers.h"

namespace texwain {
namespace {

constexpr char kWindowClass[] = "HalvornTexwain";
// There is no sizing border and no maximize box, because the controls have fixed places and
// nothing moves them when the size changes.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr RECT kClientArea = {0, 0, 560, 400};
constexpr int kIconResource = 1;

// kNoId is 0 and belongs to controls that start no action. The edit box sends WM_COMMAND
// notifications too, and with this id they match no entry of kActions.
enum ControlId { kNoId, kFilesToPng, kFolderToPng, kFilesToRsb, kFolderToRsb };

struct Control {
  const char* window_class;
  const char* text;
  DWORD style;
  struct {
    int x, y, width, height;
  } place;
  ControlId id;
};

constexpr char kDescription[] =
    "Turns the game's .RSB textures into PNGs you can edit or upscale, and turns your PNGs back "
    "into .RSB files ready for the mods folder. Use the buttons, or drop files here.";
// Lines are not wrapped but scrolled to: an edit box that breaks a word too long for its width can
// lose the text after it, and a failure's reason comes after its path.
constexpr DWORD kLogStyle = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                            WS_BORDER | WS_VSCROLL | WS_HSCROLL;

constexpr Control kControls[] = {
    {"STATIC", kDescription, SS_LEFT, {16, 12, 528, 48}, kNoId},
    {"BUTTON", "RSB files to PNG...", BS_PUSHBUTTON, {16, 70, 256, 28}, kFilesToPng},
    {"BUTTON", "RSB folder to PNG...", BS_PUSHBUTTON, {288, 70, 256, 28}, kFolderToPng},
    {"BUTTON", "PNG/BMP files to RSB...", BS_PUSHBUTTON, {16, 106, 256, 28}, kFilesToRsb},
    {"BUTTON", "PNG/BMP folder to RSB...", BS_PUSHBUTTON, {288, 106, 256, 28}, kFolderToRsb},
};
// It stands apart from kControls because CreateControls needs its handle for the log sink.
constexpr Control kLogBox = {"EDIT", "", kLogStyle, {16, 146, 528, 238}, kNoId};

// A button asks for files, when it has a filter, or else for a folder.
struct Action {
  ControlId button;
  const char* summary_name;
  const char* prompt;
  const char* filter;
  void (*convert_files)(Session&, const std::vector<std::string>&);
  void (*convert_folder)(Session&, const std::string&);
};

// An entry has either a filter and convert_files or neither of them and convert_folder; members
// left out are null. ChooseAndConvert picks the call by the filter alone, so a new entry must keep
// the two in step. A filter is a list of label and pattern pairs that ends with an empty string,
// for which the literal's own terminator serves.
constexpr Action kActions[] = {
    {.button = kFilesToPng,
     .summary_name = "RSB to PNG",
     .prompt = "RSB files to convert to PNG",
     .filter = "RSB pictures (*.rsb)\0*.rsb\0",
     .convert_files = ConvertFilesToPng},
    {.button = kFolderToPng,
     .summary_name = "RSB to PNG",
     .prompt = "Folder of RSB files (subfolders too): the PNGs go to its Converted_to_PNG folder",
     .convert_folder = ConvertFolderToPng},
    {.button = kFilesToRsb,
     .summary_name = "PNG to RSB",
     .prompt = "PNG or BMP files to convert to RSB",
     .filter = "Pictures (*.png, *.bmp)\0*.png;*.bmp\0",
     .convert_files = ConvertFilesToRsb},
    {.button = kFolderToRsb,
     .summary_name = "PNG to RSB",
     .prompt = "A Converted_to_PNG folder (or any folder of PNGs or BMPs): the RSBs go to "
               "Game_Ready_Textures",
     .convert_folder = ConvertFolderToRsb},
};

using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, decltype(&DeleteObject)>;

// It outlives the window itself, which may be closed in the middle of a walk.
struct MainWindow {
  HWND handle = nullptr;
  Font font{nullptr, DeleteObject};
  Session session;
  bool busy = false;
};

// An empty selection at the very end turns the replacement into an append. FALSE keeps the line
// out of the box's undo buffer.
void LogToWindow(HWND log_box, const std::string& line) {
  const int end = GetWindowTextLengthA(log_box);
  SendMessageA(log_box, EM_SETSEL, end, end);
  SendMessageA(log_box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>((line + "\r\n").c_str()));
}

void LogSummary(const Session& session, const std::string& action_name) {
  session.Log(action_name + ": " + session.Counts() + ".");
}

// The flag, the acceptance of drops and the buttons change together here. A new entry in kActions
// is covered without further work, as long as its button exists under that id.
void SetBusy(MainWindow& window, bool busy) {
  window.busy = busy;
  DragAcceptFiles(window.handle, !busy);
  for (const Action& action : kActions) {
    EnableWindow(GetDlgItem(window.handle, action.button), !busy);
  }
}

// Runs `work` as a new action, unless other work is under way.
void RunAlone(MainWindow& window, auto work) {
  // Disabled buttons are not enough: a click or drop that was queued before they were disabled can
  // still be delivered.
  if (window.busy) return;
  SetBusy(window, true);
  window.session.BeginAction();
  work();
  SetBusy(window, false);
}

void ChooseAndConvert(MainWindow& window, const Action& action) {
  Session& session = window.session;
  if (action.filter) {
    const std::vector<AnsiText> chosen = ChooseFiles(window.handle, action.filter, action.prompt);
    // A cancelled dialog ends without a summary, whereas a choice whose files all fail Fits still
    // gets one.
    if (chosen.empty()) return;
    std::vector<std::string> files;
    for (const AnsiText& file : chosen) {
      // A file that does not fit is left out and the others go on, so the list handed over may be
      // empty.
      if (Fits(session, file)) files.push_back(file.text);
    }
    action.convert_files(session, files);
  } else {
    const std::optional<AnsiText> folder = BrowseForFolder(window.handle, action.prompt);
    if (!folder) return;
    if (Fits(session, *folder)) action.convert_folder(session, folder->text);
  }
  LogSummary(window.session, action.summary_name);
}

// The checks run from the path's text to what lies on the disk, and each one that rejects a path
// moves on to the next, so one bad path does not stop the rest. A folder is only logged with a
// hint and is not passed to Fail.
void ConvertDropped(Session& session, const std::vector<AnsiText>& paths) {
  for (const AnsiText& path : paths) {
    if (!Fits(session, path)) continue;
    if (const std::string reason = WhyCannotTake(path.text); !reason.empty()) {
      session.Fail(path.text, reason);
    } else if (FolderExists(path.text)) {
      session.Log("Drop a folder on the buttons' folder choices instead: " + path.text);
    } else {
      ConvertByExtension(session, path.text);
    }
  }
  LogSummary(session, "Dropped files");
}

void OnCommand(MainWindow& window, int id) {
  for (const Action& action : kActions) {
    if (action.button == id) RunAlone(window, [&] { ChooseAndConvert(window, action); });
  }
}

void OnDrop(MainWindow& window, HDROP drop) {
  // The paths are taken before the busy test, so TakeDroppedPaths gets the handle even of a drop
  // that RunAlone then turns away.
  const std::vector<AnsiText> paths = TakeDroppedPaths(drop);
  RunAlone(window, [&] { ConvertDropped(window.session, paths); });
}

// Commands and drops come only after CreateMainWindow has attached the record.
MainWindow& WindowOf(HWND handle) {
  return *reinterpret_cast<MainWindow*>(GetWindowLongPtrA(handle, GWLP_USERDATA));
}

LRESULT CALLBACK MainWindowProc(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // The low word holds the control's id. The high word, which holds the notification code, is
    // not looked at.
    case WM_COMMAND: OnCommand(WindowOf(handle), LOWORD(wparam)); return 0;
    case WM_DROPFILES: OnDrop(WindowOf(handle), reinterpret_cast<HDROP>(wparam)); return 0;
    // The quit message makes GetMessageA return 0, which ends the loop in RunWindow.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(handle, message, wparam, lparam);
  }
}

bool CreateMainWindow(MainWindow& window) {
  HINSTANCE program = GetModuleHandleA(nullptr);
  const WNDCLASSA window_class{.lpfnWndProc = MainWindowProc,
                               .hInstance = program,
                               .hIcon = LoadIconA(program, MAKEINTRESOURCEA(kIconResource)),
                               .hCursor = LoadCursorA(nullptr, IDC_ARROW),
                               .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                               .lpszClassName = kWindowClass};
  RegisterClassA(&window_class);
  RECT frame = kClientArea;
  // The rectangle grows from the client area to the whole frame, so its left and top usually
  // become negative. The size is therefore taken as right minus left and bottom minus top, which
  // leaves 560 by 400 for the controls.
  AdjustWindowRect(&frame, kWindowStyle, FALSE);
  window.handle = CreateWindowExA(WS_EX_ACCEPTFILES, kWindowClass, kNameAndVersion, kWindowStyle,
                                  CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, program, nullptr);
  // Messages sent while CreateWindowExA runs arrive before this pointer is set, so handling that
  // is added for them must not call WindowOf. The record must also stay at its address for as long
  // as the window exists.
  SetWindowLongPtrA(window.handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
  return window.handle != nullptr;
}

HFONT CreateMessageFont() {
  // Windows tells the version of this structure by cbSize, so it is set before the call.
  NONCLIENTMETRICSA metrics{.cbSize = sizeof metrics};
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return CreateFontIndirectA(&metrics.lfMessageFont);
}

HWND CreateControl(const MainWindow& window, const Control& control) {
  const auto& [x, y, width, height] = control.place;
  // For a child window the menu argument carries the control's id, which GetDlgItem and WM_COMMAND
  // use later.
  HWND handle = CreateWindowExA(
      0, control.window_class, control.text, WS_CHILD | WS_VISIBLE | control.style, x, y, width,
      height, window.handle, reinterpret_cast<HMENU>(control.id), nullptr, nullptr);
  // The control only borrows the font; MainWindow owns it and has to keep it while the controls
  // exist.
  SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(window.font.get()), TRUE);
  return handle;
}

void CreateControls(MainWindow& window) {
  // The font comes first, since CreateControl hands it to each control it makes.
  window.font.reset(CreateMessageFont());
  for (const Control& control : kControls) CreateControl(window, control);
  HWND log_box = CreateControl(window, kLogBox);
  // Left to itself the box is full at about 30,000 characters, and a long walk loses its summary.
  SendMessageA(log_box, EM_SETLIMITTEXT, 0, 0);
  // The handle is captured by value because log_box is gone when this function returns.
  window.session.log_sink = [log_box](const std::string& line) { LogToWindow(log_box, line); };
}

}  // namespace

void RunWindow() {
  CoInitialize(nullptr);  // For the folder chooser.
  MainWindow window;
  if (!CreateMainWindow(window)) return;
  CreateControls(window);
  ShowWindow(window.handle, SW_SHOW);
  // GetMessageA returns 0 for the quit message and -1 for an error, and the comparison ends the
  // loop on both.
  for (MSG message; GetMessageA(&message, nullptr, 0, 0) > 0;) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace texwain

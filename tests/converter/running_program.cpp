/*
 * Starts a process and works its windows by messages. Window polls until the process shows a
 * window of the wanted class, and the handle it returns is what Click, Drop and the chooser
 * answers act on. Text and path lists are laid out as bytes here, copied into the other process by
 * CopyIntoProgram, and sent as an address that is valid there. Clicks, drops and the closing OK
 * are posted, so these calls return before the program has acted, and a caller must wait for the
 * effect.
 */
#include "converter/running_program.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shlobj.h>

#include <stdexcept>

namespace {

// The virtual display has none, and Wine would wait two seconds for it whenever a window closes.
void DoWithoutWindowManager() {
  RegSetKeyValueA(HKEY_CURRENT_USER, R"(Software\Wine\X11 Driver)", "Managed", REG_SZ, "N", 2);
}

// With its zero.
template <typename Char>
std::string AsBytes(const std::basic_string<Char>& text) {
  return {reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(Char)};
}

// The paths follow the header, each with its zero, and the receiver's zeros end them.
template <typename Char>
std::string DroppedFiles(const std::vector<std::basic_string<Char>>& paths) {
  // pFiles is the offset of the first path, straight after the header. The list needs one more
  // zero character at its end, which only the zeroed margin of CopyIntoProgram supplies.
  const DROPFILES header{.pFiles = sizeof header, .fWide = sizeof(Char) > 1};
  std::string drop(reinterpret_cast<const char*>(&header), sizeof header);
  for (const auto& path : paths) drop += AsBytes(path);
  return drop;
}

}  // namespace

void WaitUntil(const std::string& what, const std::function<bool()>& condition) {
  if (!WaitFor(condition)) throw std::runtime_error("waited in vain for " + what);
}

void Click(HWND window, const char* button_text) {
  HWND button = FindWindowExA(window, nullptr, "BUTTON", button_text);
  if (!button) throw std::runtime_error(std::string("no button ") + button_text);
  // Posted, not sent: a handler that opens a modal dialog would hold up a sent message until that
  // dialog closed.
  PostMessageA(window, WM_COMMAND, GetDlgCtrlID(button), reinterpret_cast<LPARAM>(button));
}

RunningProgram::RunningProgram(const std::string& command_line, const std::string& output) {
  DoWithoutWindowManager();
  process_ = StartProcess(command_line, {.output = output});
}

RunningProgram::RunningProgram(std::wstring command_line) {
  DoWithoutWindowManager();
  STARTUPINFOW startup{.cb = sizeof startup};
  PROCESS_INFORMATION started;
  // CreateProcessW may write into its command line, so it gets the constructor's own copy.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    throw std::runtime_error("cannot start a program beyond the code page");
  }
  CloseHandle(started.hThread);
  process_ = Handle(started.hProcess);
}

RunningProgram::~RunningProgram() { TerminateProcess(process_.get(), 1); }

void RunningProgram::Kill() const {
  // TerminateProcess returns before the process is gone, hence the wait; the destructor does
  // without one.
  TerminateProcess(process_.get(), 1);
  WaitForExit();
}

HWND RunningProgram::Window(const char* window_class) const {
  HWND window = nullptr;
  WaitUntil(window_class, [&] {
    // Each poll looks at one window, the next after the last one found. When none is left the
    // search gives null, owner stays 0, which matches no program, and the next poll starts again
    // from the top.
    window = FindWindowExA(nullptr, window, window_class, nullptr);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner == GetProcessId(process_.get()) && IsWindowVisible(window);
  });
  return window;
}

void RunningProgram::Drop(HWND window, const std::vector<std::string>& paths) const {
  PostMessageA(window, WM_DROPFILES, CopyIntoProgram(DroppedFiles(paths)), 0);
}

void RunningProgram::Drop(HWND window, const std::vector<std::wstring>& paths) const {
  PostMessageA(window, WM_DROPFILES, CopyIntoProgram(DroppedFiles(paths)), 0);
}

void RunningProgram::AnswerFileChooser(const std::wstring& typed) const {
  HWND dialog = Dialog();
  // The name box is an edit control or a combo box, depending on the dialog's style, so both ids
  // get the text. Posted messages arrive in order, so it is in place before IDOK.
  for (const int name_box : {edt1, cmb13}) {
    PostMessageW(dialog, CDM_SETCONTROLTEXT, name_box, CopyIntoProgram(AsBytes(typed)));
  }
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

void RunningProgram::AnswerFolderChooser(const std::wstring& folder) const {
  HWND dialog = Dialog();
  HWND tree = FindWindowExA(dialog, nullptr, WC_TREEVIEWA, nullptr);
  const LPARAM path = CopyIntoProgram(AsBytes(folder));
  // Wine now and then misses a folder that was made a moment ago, and stays at the tree's root.
  WaitUntil("the chooser to find a folder", [&] {
    // Sent, so that the dialog has dealt with it before the selection is read. A selected root
    // counts as not found yet.
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, path);
    const auto* selected = TreeView_GetSelection(tree);
    return selected && selected != TreeView_GetRoot(tree);
  });
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

LPARAM RunningProgram::CopyIntoProgram(const std::string& bytes) const {
  // Zeros before the bytes tell the receiver's heap that this block is not one to free.
  constexpr size_t kMargin = 64;
  // Fresh pages are zeroed, which gives both margins their zeros. The block is not freed here,
  // because a posted message is read after this call returns.
  char* block = static_cast<char*>(VirtualAllocEx(
      process_.get(), nullptr, bytes.size() + 2 * kMargin, MEM_COMMIT, PAGE_READWRITE));
  WriteProcessMemory(process_.get(), block + kMargin, bytes.data(), bytes.size(), nullptr);
  return reinterpret_cast<LPARAM>(block + kMargin);
}

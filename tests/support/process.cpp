/*
 * Starts programs from Windows tests, waits for them with a time limit, and sets up links, folders
 * and files that are hard to get otherwise. The link makers start a program of the host's and then
 * poll through WaitFor until the file system shows the result, and throw when it does not. The
 * pipe that hangs up runs its own thread, which owns the listening ends and leaves when the stop
 * event is set.
 */
#include "support/process.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "host/code_page.h"
#include "host/files.h"
#include "host/text.h"
#include "support/program.h"

Handle StartProcess(std::string command_line, const StartOptions& options) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle output;
  if (!options.output.empty()) {
    output = OwnHandle(CreateFileA(options.output.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                   &inherited, CREATE_ALWAYS, 0, nullptr));
  }
  STARTUPINFOA startup{.cb = sizeof startup,
                       .dwFlags = STARTF_USESTDHANDLES,
                       .hStdOutput = output.get(),
                       .hStdError = output.get()};
  PROCESS_INFORMATION started;
  // Handles are inherited only when there is an output file, whose handle was made inheritable
  // above for this.
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, output != nullptr,
                      options.creation_flags, nullptr, options.folder, &startup, &started)) {
    throw std::runtime_error("cannot start " + command_line);
  }
  CloseHandle(started.hThread);
  return Handle(started.hProcess);
}

std::string QuotedCommandLine(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& word : command) {
    // A backslash before the closing quote would escape it.
    line += '"' + word + (word.ends_with('\\') ? "\\\" " : "\" ");
  }
  return line;
}

int WaitForExitCode(HANDLE process, DWORD timeout_in_ms) {
  // As a DWORD this is 0xFFFFFFFF, which the cast turns back into -1. A process that exits with
  // that code looks the same as one that has not ended.
  DWORD exit_code = -1;
  if (WaitForSingleObject(process, timeout_in_ms) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process, &exit_code);
  }
  return static_cast<int>(exit_code);
}

bool WaitFor(const std::function<bool()>& condition) {
  constexpr DWORD kPollInMs = 10;
  for (const DWORD start = GetTickCount(); !condition(); Sleep(kPollInMs)) {
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero in
    // between.
    if (GetTickCount() - start > kPatienceInMs) return false;
  }
  return true;
}

std::string WindowText(HWND window) {
  // WM_GETTEXT counts the terminator in the buffer size but not in the length it returns, so the
  // resize below drops it.
  std::string text(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
  text.resize(SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return text;
}

namespace {

// One end of the pipe, waiting for a program to open it.
struct ListeningEnd {
  explicit ListeningEnd(const std::string& path)
      : pipe(OwnHandle(CreateNamedPipeA(path.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED, 0,
                                        PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr))) {
    const bool connecting = ConnectNamedPipe(pipe.get(), &overlapped);
    const DWORD error = GetLastError();
    waiting = !connecting && error == ERROR_IO_PENDING;
    // A program that connected between the creation of the pipe and the call above leaves the
    // event unset. Without this the thread would not wake for it.
    if (!connecting && error == ERROR_PIPE_CONNECTED) SetEvent(connected.get());
  }
  ListeningEnd(const ListeningEnd&) = delete;
  ListeningEnd& operator=(const ListeningEnd&) = delete;
  // Windows writes into `overlapped` until the wait has ended.
  ~ListeningEnd() {
    DWORD unused = 0;
    // CancelIo reaches only the calling thread's requests, so an end has to be destroyed on the
    // thread that made it.
    if (waiting) CancelIo(pipe.get());
    if (waiting) GetOverlappedResult(pipe.get(), &overlapped, &unused, TRUE);
  }

  Handle pipe;
  Handle connected = OwnHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  // Takes its event from the member above, which therefore has to be declared first.
  OVERLAPPED overlapped{.hEvent = connected.get()};
  bool waiting = false;
};

}  // namespace

// A program may open the file twice in a row, to delete it and to write it: several ends listen,
// and each that is opened is hung up and replaced.
HungUpPipe::HungUpPipe(std::string path)
    : hang_up_([path = std::move(path), stop = stop_.get()] {
        constexpr size_t kEnds = 4;
        std::unique_ptr<ListeningEnd> ends[kEnds];
        // The stop event comes first, so ends[i] belongs to events[i + 1]: a wake-up at index 3
        // means ends[2].
        HANDLE events[kEnds + 1] = {stop};
        for (size_t i = 0; i < kEnds; ++i) {
          ends[i] = std::make_unique<ListeningEnd>(path);
          events[i + 1] = ends[i]->connected.get();
        }
        for (;;) {
          const DWORD woken = WaitForMultipleObjects(kEnds + 1, events, FALSE, INFINITE);
          // Index 0 is the stop event. A failed wait returns a value far above the range and ends
          // the thread too.
          if (woken <= WAIT_OBJECT_0 || woken > WAIT_OBJECT_0 + kEnds) return;
          std::unique_ptr<ListeningEnd>& end = ends[woken - WAIT_OBJECT_0 - 1];
          // The new end is listening before the assignment destroys the old one, so the pipe's
          // name stays in being. Destroying the old end closes its pipe, which hangs up on the
          // program, and also its event, so the array needs the new handle.
          end = std::make_unique<ListeningEnd>(path);
          events[woken - WAIT_OBJECT_0] = end->connected.get();
        }
      }) {}

// The thread is joined when hang_up_ is destroyed, after this body. As hang_up_ is declared last,
// that happens before the event is closed.
HungUpPipe::~HungUpPipe() { SetEvent(stop_.get()); }

std::string HostPath(const std::string& path) {
  const std::string line = RunProgram({"winepath", "-u", path}).output;
  return line.substr(0, line.find('\n'));
}

void StartOnHost(const std::string& program, const std::vector<std::string>& arguments) {
  std::string command = program;
  for (const std::string& argument : arguments) command += " \"" + argument + '"';
  STARTUPINFOA startup{.cb = sizeof startup};
  PROCESS_INFORMATION started;
  // Wine shows the host's root as drive Z: by default, so /bin/ln is started as Z:/bin/ln.
  if (!CreateProcessA(("Z:" + program).c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    throw std::runtime_error("cannot start " + program);
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

// Windows programs cannot wait for the host's, hence the loops.
namespace {

// The link's folder is made first, and named apart from the link: winepath takes no name longer
// than the ANSI calls do.
void StartLink(const std::string& link, const std::string& target) {
  const size_t cut = LastBackslash(link);
  MakeFolders(link.substr(0, cut));
  StartOnHost("/bin/ln",
              {"-s", HostPath(target), HostPath(link.substr(0, cut)) + "/" + link.substr(cut + 1)});
}

}  // namespace

void MakeFileLink(const std::string& link, const std::string& target) {
  StartLink(link, target);
  // Its name may be longer than the ANSI calls take.
  const auto is_file = [&] {
    const DWORD attributes = GetFileAttributesW(LongPath(link).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  };
  if (!WaitFor(is_file)) throw std::runtime_error("no link at " + link);
}

void MakeDanglingLink(const std::string& link, const std::string& target) {
  // The target has to exist at first, because MakeFileLink waits until the link shows as a file.
  // Only then is it removed, and the last wait is for the link to vanish.
  WriteWholeFile(target, "", 0);
  MakeFileLink(link, target);
  StartOnHost("/bin/rm", {HostPath(target)});
  if (!WaitFor([&] { return !IsFile(link); })) throw std::runtime_error("a target at " + target);
}

void MakeFolderLink(const std::string& link, const std::string& target) {
  StartLink(link, target);
  // A plain folder already at that path would pass the wait, so the reparse attribute tells
  // whether it is a link.
  if (!WaitFor([&] { return IsFolder(link); }) ||
      !(GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT)) {
    throw std::runtime_error("no link at " + link);
  }
}

namespace {

// In the \\?\ form Windows takes every name as it stands; the folder is a full path already.
std::wstring AsNamed(const std::string& folder, std::wstring_view name) {
  std::wstring path = LR"(\\?\)" + ToWide(folder);
  // C:\t and AUX give \\?\C:\t\AUX. A folder that already ends in a backslash, such as a drive's
  // root, gets no second one.
  if (!path.ends_with(L'\\')) path += L'\\';
  return path + std::wstring(name);
}

}  // namespace

void MakeFolderAsNamed(const std::string& folder, std::wstring_view name) {
  if (!CreateDirectoryW(AsNamed(folder, name).c_str(), nullptr)) {
    throw std::runtime_error("cannot make a folder in " + folder);
  }
}

void WriteAsNamed(const std::string& folder, std::wstring_view name, std::string_view text) {
  const Handle file = OwnHandle(CreateFileW(AsNamed(folder, name).c_str(), GENERIC_WRITE, 0,
                                            nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (!file || !WriteFile(file.get(), text.data(), text.size(), &written, nullptr)) {
    throw std::runtime_error("cannot write a file in " + folder);
  }
}

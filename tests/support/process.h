// What Windows tests need to start another program and watch it while it runs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/handle.h"

struct StartOptions {
  // The file that takes its standard output and error. Without one it has no standard handles.
  std::string output;
  const char* folder = nullptr;
  DWORD creation_flags = 0;
};

// Throws when the program cannot be started.
Handle StartProcess(std::string command_line, const StartOptions& options = {});
// The program and its arguments, each in quotation marks.
std::string QuotedCommandLine(const std::vector<std::string>& command);

inline constexpr DWORD kPatienceInMs = 60'000;

// -1 when the process has not ended in that time.
int WaitForExitCode(HANDLE process, DWORD timeout_in_ms = kPatienceInMs);

// False when the condition has not come true after a generous time.
bool WaitFor(const std::function<bool()>& condition);

// Works on another program's controls too, which GetWindowText does not.
std::string WindowText(HWND window);

// The path as the host names it.
std::string HostPath(const std::string& path);
// Starts a program of the host's, by its path there, which a Windows program cannot wait for.
// Paths among the arguments are the host's (HostPath). Throws when it cannot be started.
void StartOnHost(const std::string& program, const std::vector<std::string>& arguments);

// Makes a link of the host's to a folder, which this Wine shows as a junction: it cannot make one
// itself. Throws when the link does not come about.
void MakeFolderLink(const std::string& link, const std::string& target);
// The same for a file, which this Wine shows as the file that it leads to.
void MakeFileLink(const std::string& link, const std::string& target);
// A link to a file at `target` that is no more, which this Wine does not show at all: neither its
// name's attributes nor a listing has it.
void MakeDanglingLink(const std::string& link, const std::string& target);

// Makes a folder, or a file that holds the text, by a name as other systems make them: one that
// Windows' calls would change or open as a device (a trailing dot or space, AUX), or one with
// letters that the code page lacks. Throws when it cannot.
void MakeFolderAsNamed(const std::string& folder, std::wstring_view name);
void WriteAsNamed(const std::string& folder, std::wstring_view name, std::string_view text);

// Stands in for a file on a full disk: a pipe at `path` (\\.\pipe\NAME) that nobody reads and that
// hangs up on every program that opens it. What the pipe holds may still be written; beyond that,
// every write fails.
class HungUpPipe {
 public:
  explicit HungUpPipe(std::string path);
  HungUpPipe(const HungUpPipe&) = delete;
  HungUpPipe& operator=(const HungUpPipe&) = delete;
  ~HungUpPipe();

 private:
  Handle stop_ = OwnHandle(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::jthread hang_up_;
};

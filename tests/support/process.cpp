#include "support/process.h"

#include <stdexcept>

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
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, output != nullptr,
                      options.creation_flags, nullptr, options.folder, &startup, &started)) {
    throw std::runtime_error("cannot start " + command_line);
  }
  CloseHandle(started.hThread);
  return Handle(started.hProcess);
}

int WaitForExitCode(HANDLE process, DWORD timeout_in_ms) {
  DWORD exit_code = -1;
  if (WaitForSingleObject(process, timeout_in_ms) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process, &exit_code);
  }
  return static_cast<int>(exit_code);
}

bool WaitFor(const std::function<bool()>& condition) {
  constexpr DWORD kPollInMs = 10;
  for (const DWORD start = GetTickCount(); !condition(); Sleep(kPollInMs)) {
    if (GetTickCount() - start > kPatienceInMs) return false;
  }
  return true;
}

std::string WindowText(HWND window) {
  std::string text(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0) + 1, '\0');
  text.resize(SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  return text;
}

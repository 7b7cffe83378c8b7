#include "setup/console.h"

#include <windows.h>

#include <cstdio>
#include <functional>

#include "setup/services/services.h"

namespace {

// A windowed program has no console of its own and borrows its parent's, unless its output has
// been sent to a file or a pipe. Null when there is neither. The stream ends with the program.
std::FILE* OpenOutput() {
  const DWORD type = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return stdout;
  AttachConsole(ATTACH_PARENT_PROCESS);
  // Not every C runtime can reopen a standard output that was never open.
  return std::fopen("CONOUT$", "w");
}

void HostLog(std::FILE* output, const std::string& text, bool /*is_error*/) {
  if (!output) return;
  std::fprintf(output, "%s\n", text.c_str());
  std::fflush(output);
}

void HostProgress(int32_t /*position*/, int32_t /*range*/) {}

}  // namespace

bool RunConsoleInstall(SetupOptions options) {
  options.console = true;
  return RunInstallFromForm(options, std::bind_front(HostLog, OpenOutput()), HostProgress);
}

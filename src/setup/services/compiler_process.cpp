#include "setup/services/compiler_process.h"

#include <windows.h>

#include "host/handle.h"

namespace {

constexpr size_t kOutputLimit = 0xFFFF;
constexpr size_t kBlockSize = 4096;

struct Pipe {
  Handle read_end;
  Handle write_end;
};

// A child inherits the write end alone.
Pipe MakePipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return {};
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  return {Handle(read_end), Handle(write_end)};
}

// Takes the write end and closes it: the pipe ends only when the child is its last writer.
Handle StartCompiler(const std::string& folder, const std::vector<std::string>& arguments,
                     Handle write_end) {
  const std::string program = folder + kCompilerName;
  std::string command_line = '"' + program + '"';
  for (const std::string& argument : arguments) command_line += " \"" + argument + '"';

  STARTUPINFOA startup{.cb = sizeof startup,
                       .dwFlags = STARTF_USESTDHANDLES,
                       .hStdInput = GetStdHandle(STD_INPUT_HANDLE),
                       .hStdOutput = write_end.get(),
                       .hStdError = write_end.get()};
  PROCESS_INFORMATION started;
  if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_NO_WINDOW | BELOW_NORMAL_PRIORITY_CLASS, nullptr, folder.c_str(),
                      &startup, &started)) {
    return nullptr;
  }
  CloseHandle(started.hThread);
  return Handle(started.hProcess);
}

// Reads on beyond the limit, or the compiler would wait for ever on a full pipe.
void Drain(Handle read_end, std::string& output) {
  char block[kBlockSize];
  DWORD count = 0;
  while (ReadFile(read_end.get(), block, sizeof block, &count, nullptr) && count > 0) {
    if (output.size() <= kOutputLimit) output.append(block, count);
  }
}

}  // namespace

bool RunCompilerProcess(const std::string& folder, const std::vector<std::string>& arguments,
                        std::string& output) {
  Pipe pipe = MakePipe();
  if (!pipe.read_end) {
    output = "no pipe";
    return false;
  }
  const Handle process = StartCompiler(folder, arguments, std::move(pipe.write_end));
  if (!process) {
    output = "it could not be started";
    return false;
  }
  Drain(std::move(pipe.read_end), output);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exit_code = 1;
  return GetExitCodeProcess(process.get(), &exit_code) && exit_code == 0;
}

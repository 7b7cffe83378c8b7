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

// Killed in the middle of an install, the setup would leave the compiler running, and its tcc.exe
// in the way of the next install. A job ends every process in it once its last handle is closed,
// which the setup's is when the setup ends, however it ends. The setup joins the job itself, so
// that the compiler is in it from its first moment; the handle is never closed, as that would end
// the setup. Where Windows refuses (Windows 7 allows a process one job), the compiler runs without.
void JoinJobThatEndsWithTheSetup() {
  [[maybe_unused]] static const bool joined = [] {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    return job &&
           SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits) &&
           AssignProcessToJobObject(job, GetCurrentProcess());
  }();
}

// Takes the write end and closes it: the pipe ends only when the child is its last writer.
Handle StartCompiler(const std::string& folder, const std::vector<std::string>& arguments,
                     Handle write_end) {
  const std::string program = folder + kCompilerName;
  std::string command_line = '"' + program + '"';
  for (const std::string& argument : arguments) command_line += " \"" + argument + '"';

  // Standard input stays the setup's own: whoever feeds it waits for no compiler to let go of it.
  STARTUPINFOA startup{.cb = sizeof startup,
                       .dwFlags = STARTF_USESTDHANDLES,
                       .hStdOutput = write_end.get(),
                       .hStdError = write_end.get()};
  PROCESS_INFORMATION started;
  JoinJobThatEndsWithTheSetup();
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

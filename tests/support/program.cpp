/*
 * Runs a command with its output and errors sent to a log in a scratch folder, waits for it to
 * end, and returns the exit code with the log's text. Only RunInto differs between the systems.
 */
#include "support/program.h"

#include <stdexcept>

#include "support/scratch.h"

#ifdef _WIN32
#include "support/process.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

int RunInto(const std::string& log, const std::vector<std::string>& command, const char* folder) {
  // The temporary handle lives until the wait is over.
  return WaitForExitCode(
      StartProcess(QuotedCommandLine(command), {.output = log, .folder = folder}).get(), INFINITE);
}

#else

int RunInto(const std::string& log, std::vector<std::string> command, const char* folder) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + command[0]);
  if (child == 0) {
    dup2(creat(log.c_str(), 0600), STDOUT_FILENO);
    dup2(STDOUT_FILENO, STDERR_FILENO);
    // execvp returns only on failure, so the lines below put the reason for a bad program or
    // folder into the log.
    if (!folder || chdir(folder) == 0) execvp(argv[0], argv.data());
    perror(argv[0]);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Death by signal 9 gives 137, as in a shell.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& command, const std::string& folder) {
  const ScratchFolder scratch;
  ProgramResult result;
  result.exit_code = RunInto(scratch / "log", command, folder.empty() ? nullptr : folder.c_str());
  result.output = ReadText(scratch / "log");
  std::erase(result.output, '\r');
  return result;
}

#include "converter/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <iostream>
#include <memory>

#include "converter/actions.h"
#include "converter/base/files.h"
#include "converter/base/paths.h"

namespace texwain {
namespace {

bool IsStandardOutputRedirected() {
  const DWORD type = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// A windowed program has no console until it asks for that of its parent, and its standard output
// does not lead there even then. Where there is no console, the lines go nowhere.
class Output {
 public:
  Output() : redirected_(IsStandardOutputRedirected()) {
    AttachConsole(ATTACH_PARENT_PROCESS);
    if (!redirected_) console_.open("CONOUT$");
  }

  void LogToConsole(const std::string& line) {
    (redirected_ ? std::cout : console_) << line << std::endl;
  }

 private:
  bool redirected_;
  std::ofstream console_;
};

std::string WithoutTrailingSeparators(std::string path) {
  constexpr std::string_view kDriveRoot = "C:\\";
  while (path.size() > kDriveRoot.size() && EndsInSeparator(path)) path.pop_back();
  return path;
}

// An unknown option is no path, though a picture's name may begin with a dash.
bool IsUnknownOption(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  return path.starts_with('-') && extension != ".rsb" && extension != ".png" && extension != ".bmp";
}

void ConvertPath(Session& session, const std::string& path, auto convert_folder) {
  const std::string reason = WhyCannotTake(path);
  if (!reason.empty() && !IsUnknownOption(path)) return session.Fail(path, reason);
  if (reason.empty() && FolderExists(path)) return convert_folder(session, path);
  if (!reason.empty() || !ConvertByExtension(session, path)) {
    session.Log("skipped " + path + " (not .rsb, .png or .bmp)");
  }
}

void ConvertArguments(Session& session, const std::vector<AnsiText>& arguments) {
  auto convert_folder = ConvertFolderToPng;
  for (const auto& [argument, fits] : arguments) {
    if (argument == "-topng" || argument == "-tobmp") {
      convert_folder = ConvertFolderToPng;
    } else if (argument == "-torsb") {
      convert_folder = ConvertFolderToRsb;
    } else if (argument != "-nobackup") {  // Accepted, though no backups are ever made.
      const AnsiText path = {WithoutTrailingSeparators(argument), fits};
      if (Fits(session, path)) ConvertPath(session, path.text, convert_folder);
    }
  }
}

void ShowTotals(const Session& session) {
  const std::string text = std::to_string(session.count_converted) + " file(s) converted, " +
                           std::to_string(session.count_failed) + " failed.";
  MessageBoxA(nullptr, text.c_str(), "Texwain",
              session.count_failed > 0 ? MB_ICONWARNING : MB_ICONINFORMATION);
}

}  // namespace

std::vector<AnsiText> ProgramArguments() {
  int count = 0;
  const std::unique_ptr<wchar_t*[], decltype(&LocalFree)> words(
      CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
  std::vector<AnsiText> arguments;
  for (int i = 1; words && i < count; ++i) arguments.push_back(ToAnsi(words[i]));
  return arguments;
}

int RunCommandLine(const std::vector<AnsiText>& arguments) {
  Output output;
  Session session{.log_sink = [&](const std::string& line) { output.LogToConsole(line); }};
  ConvertArguments(session, arguments);
  session.Log(session.Counts());

  const bool failed = session.count_failed > 0;
  // Whoever dropped files on the program's icon has no console to read the totals in.
  if (failed || !GetConsoleWindow()) ShowTotals(session);
  return failed ? 1 : 0;
}

}  // namespace texwain

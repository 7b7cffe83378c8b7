/*
 * Copies the sample game into a scratch folder, runs the real setup on it as a separate process,
 * and judges the result by output, exit code and leftover work folders. The command line is built
 * from the fields at each run, so a test changes those, or the files they name, beforehand.
 * Payload changes go into a copy of the setup, which leaves the built one whole for other tests.
 */
#include "setup/sample_install.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "host/files.h"

namespace {

namespace fs = std::filesystem;

// The language that the resource compiler gives every resource.
constexpr WORD kResourceLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The original runs from SAMPLE_GAME, not from the test's copy, so a spoiled copy does not change
// what is expected. The hostage line shows that the original really played: if it printed nothing,
// any output ending in a newline would match.
void ExpectSameOutput(const std::vector<std::string>& installed, const char* original_name) {
  const ProgramResult original = RunProgram({std::string(SAMPLE_GAME "/") + original_name});
  const ProgramResult recompiled = RunProgram(installed);
  EXPECT_THAT(original.output, testing::HasSubstr("hostage reached"));
  // The stand-in runtime first says what it is.
  EXPECT_THAT(recompiled.output, testing::EndsWith("\n" + original.output));
  EXPECT_EQ(recompiled.exit_code, 0);
}

}  // namespace

SampleInstall::SampleInstall() : setup(SAMPLE_SETUP) {
  for (const auto& [name, content] : ReadTree(SAMPLE_GAME)) WriteText(game + name, content);
}

ProgramResult SampleInstall::RunSetup(const std::vector<std::string>& options) const {
  return RunProgram(SetupCommand(options));
}

std::vector<std::string> SampleInstall::SetupCommand(
    const std::vector<std::string>& options) const {
  std::vector<std::string> command = {setup, "--source", source, "--dest", destination};
  command.insert(command.end(), options.begin(), options.end());
  return command;
}

void SampleInstall::ExpectPlays() const {
  ExpectSameOutput({destination + "Halvorn.exe"}, "RainbowSix.exe");
}

void SampleInstall::ExpectPlaysEagleWatch() const {
  ExpectSameOutput({destination + "Halvorn.exe", "-missionpack"}, "RainbowSixMP.exe");
}

void SampleInstall::ExpectFailed(const ProgramResult& result, const std::string& last_line) const {
  // The newline put in front makes last_line match as a whole line, even when it is all that was
  // printed.
  EXPECT_THAT("\n" + result.output, testing::EndsWith("\n" + last_line + "\n"));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_FALSE(HasWorkFolder());
}

bool SampleInstall::HasWorkFolder() const {
  return !OnDiskName(destination + "Halvorn setup*").empty();
}

void SampleInstall::MakeDestinationLong(size_t length) {
  // For a length of 250 and a scratch path of 40, two names of 100 reach 242, then seven y and a
  // backslash fill the rest. The margin of 3 leaves at least two letters for the last name after a
  // long one.
  constexpr size_t kName = 100;
  destination = scratch.Path();
  while (length - destination.size() > kName + 3) destination += std::string(kName, 'x') + '\\';
  destination += std::string(length - destination.size() - 1, 'y') + '\\';
}

void SampleInstall::MoveSetupTo(const std::string& folder) {
  const Bytes program = ReadBytes(setup);
  setup = folder + "HalvornSetup.exe";
  WriteBytes(setup, program);
}

void SampleInstall::ReplacePayload(const char* resource, Bytes bytes) {
  MoveSetupTo(scratch.Path());
  HANDLE update = BeginUpdateResourceA(setup.c_str(), FALSE);
  // The language must be that of the stored resource, or Windows would add a second one beside it.
  // Only EndUpdateResourceA writes the file.
  if (!UpdateResourceA(update, RT_RCDATA, resource, kResourceLanguage, bytes.data(),
                       bytes.size()) ||
      !EndUpdateResourceA(update, FALSE)) {
    throw std::runtime_error(std::string("cannot replace ") + resource);
  }
}

// Wine cannot delete a resource, so this one is renamed: its last letter becomes the one before.
void SampleInstall::RemovePayload(const std::string& resource) {
  MoveSetupTo(scratch.Path());
  // The resource table keeps names as UTF-16 behind a 16-bit length: TCC_EXE is 7, 0, T, 0 and so
  // on, 16 bytes in all. Its last letter is at offset 14, where E becomes D.
  std::string stored = {static_cast<char>(resource.size()), 0};
  for (const char letter : resource) stored += {letter, 0};
  std::string program = ReadText(setup);
  const size_t found = program.find(stored);
  if (found == std::string::npos) throw std::runtime_error("there is no " + resource);
  --program[found + stored.size() - 2];
  WriteText(setup, program);
}

std::string SampleInstall::MoveEagleWatchToCd(
    const std::vector<std::string>& language_folders) const {
  std::string cd = scratch / "Eagle Watch CD\\";
  for (const auto& [name, content] : ReadTree(game + "data")) {
    WriteText(cd + "data/" + name, content);
  }
  WriteText(cd + "data/text/briefing/french/mp01.txt", "Avant midi.");
  WriteText(cd + "data/text/briefing/german/mp01.txt", "Vor Mittag.");
  for (const std::string& folder : language_folders) {
    WriteBytes(cd + folder + "\\RainbowSixMP.exe", ReadBytes(game + "RainbowSixMP.exe"));
  }
  // This comes last because the loop above reads the file. The pack's data stays in the game's
  // folder as well.
  fs::remove(game + "RainbowSixMP.exe");
  return cd;
}

Bytes TroubledCompiler() { return ReadBytes(TROUBLED_COMPILER); }

Handle Lock(const std::string& path) {
  if (!IsFile(path)) WriteText(path, "locked");
  // Share mode 0 refuses other opens until the returned handle is closed, so the caller must keep
  // it.
  Handle file =
      OwnHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) throw std::runtime_error("cannot lock " + path);
  return file;
}

std::string ShortName(const std::string& path) {
  char name[MAX_PATH] = {};
  GetShortPathNameA(path.c_str(), name, sizeof name);
  if (path == name) throw std::runtime_error("no short name for " + path);
  return name;
}

Handle LockFolder(const std::string& path) {
  // CreateFileA opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
  Handle folder = OwnHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) throw std::runtime_error("cannot lock " + path);
  return folder;
}

void Resize(const std::string& path, int64_t size) {
  const Handle file =
      OwnHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  SetFilePointerEx(file.get(), {.QuadPart = size}, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(file.get()));
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& [name, content] : ReadTree(folder)) names.push_back(name);
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // A newline at the end adds no empty line, and empty text gives no lines.
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// What the tests of the setup share: a copy of the sample game to do with as they like, and the
// real HalvornSetup.exe to run on it.
#pragma once

#include <string>
#include <vector>

#include "host/bytes.h"
#include "host/handle.h"
#include "support/program.h"
#include "support/scratch.h"

struct SampleInstall {
  SampleInstall();

  // Runs the setup in console mode, from `source` into `destination`.
  ProgramResult RunSetup(const std::vector<std::string>& options = {}) const;
  std::vector<std::string> SetupCommand(const std::vector<std::string>& options = {}) const;

  // Expects the installed game to print what the original program prints.
  void ExpectPlays() const;
  void ExpectPlaysEagleWatch() const;
  // Expects exit code 1, a log that ends with the line, and no work folder.
  void ExpectFailed(const ProgramResult& result, const std::string& last_line) const;
  bool HasWorkFolder() const;

  // From here on `destination` is a folder in the scratch folder whose path, with its trailing
  // backslash, is `length` characters long.
  void MakeDestinationLong(size_t length);

  // From here on `setup` is a copy in the folder.
  void MoveSetupTo(const std::string& folder);
  // From here on `setup` is a copy that has other bytes in the resource, or lacks it.
  void ReplacePayload(const char* resource, Bytes bytes);
  void RemovePayload(const std::string& resource);

  // Moves the mission pack out of the game's folder onto a CD with an executable in each of the
  // named folders and all three languages' texts. Returns the CD's folder.
  std::string MoveEagleWatchToCd(const std::vector<std::string>& language_folders) const;

  ScratchFolder scratch;
  std::string setup;
  // These three end with a backslash, until a test changes them. The destination does not exist.
  std::string game = scratch / "Rainbow Six\\";
  std::string source = game;
  std::string destination = scratch / "My Halvorn\\";
};

Bytes TroubledCompiler();

// Keeps every other program from opening the file, which is made when it does not exist.
Handle Lock(const std::string& path);
// Keeps every other program from listing the folder.
Handle LockFolder(const std::string& path);

// The path by the short names of its folders, which differ from the long ones here.
std::string ShortName(const std::string& path);

// Gives the file a size without writing to the disk.
void Resize(const std::string& path, int64_t size);

// Every file under the folder, sorted, with "/" between the names.
std::vector<std::string> FileNames(const std::string& folder);
std::vector<std::string> Lines(const std::string& text);

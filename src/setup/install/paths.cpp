/*
 * Splits, completes and compares Windows paths, and wraps the listing and copying of files for the
 * install's steps.
 */
#include "setup/install/paths.h"

#include <windows.h>

#include "host/file_errors.h"
#include "host/files.h"
#include "host/text.h"

std::string FullFolder(const std::string& folder) {
  return WithTrailingBackslash(FullPath(folder));
}

// Without a backslash the sum must come to 0, as it does when npos wraps round; FileNameOf then
// returns the whole path.
std::string FolderOf(std::string_view path) {
  return std::string(path.substr(0, LastBackslash(path) + 1));
}

std::string FileNameOf(std::string_view path) {
  return std::string(path.substr(LastBackslash(path) + 1));
}

bool NamesFolder(const std::string& typed, const std::string& full_folder) {
  return !typed.empty() && ToLower(FullFolder(typed)) == ToLower(full_folder);
}

bool FilesUnder(const std::string& folder, std::vector<std::string>& files, std::string& failure) {
  std::vector<std::string> folders;
  return ListTree(folder, "", files, folders, failure);
}

bool CopyIntoTree(const std::string& from, const std::string& to, const std::string& relative) {
  const std::string folder = to + FolderOf(relative);
  if (!IsFolder(folder)) MakeFolders(folder);
  return CopyOverFile(from + relative, to + relative);
}

// Call it directly after the failed copy, since another Windows call in between may replace the
// last error.
std::string WhyCopyFailed(const std::string& source, const std::string& target) {
  return WhyNotCopied(source, target, GetLastError());
}

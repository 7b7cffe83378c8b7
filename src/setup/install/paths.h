// Small work on paths and folders that several steps of the install share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The absolute path, with its one trailing backslash.
std::string FullFolder(const std::string& folder);

// The part up to and including the last backslash; empty when there is none.
std::string FolderOf(std::string_view path);
std::string FileNameOf(std::string_view path);

// Whether `typed`, however the player spelled it, names the folder. An empty text names none.
bool NamesFolder(const std::string& typed, const std::string& full_folder);

// Appends every file in the folder and below it, relative to it. As ListTree, it is whole or false.
bool FilesUnder(const std::string& folder, std::vector<std::string>& files, std::string& failure);

// Copies from + relative to to + relative, and makes the folders that the copy needs.
bool CopyIntoTree(const std::string& from, const std::string& to, const std::string& relative);
// Why the copy that has just failed did, as words for the end of its line; empty when Windows'
// error does not say.
std::string WhyCopyFailed(const std::string& source, const std::string& target);

// Why Windows refused a file, worded from the error that it gave and not guessed, for the end of
// the caller's sentence. And the lengths of path that Windows' calls take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The calls that take narrow paths take fewer characters than MAX_PATH, the end of the text
// included, and make folders only where room is left for a name of eight and three letters.
constexpr size_t kLongestFilePath = 259;
constexpr size_t kLongestFolderPath = 247;

// " (the disk is full)", " (another program is using it)" and the like, with the leading space;
// empty when the error tells nothing that a player could act on. `error` is GetLastError() of the
// call that failed on `path`; a path too long for Windows is said to be so whatever the error.
std::string WhyRefused(const std::string& path, uint32_t error);

// Whether the error means that another program has the file open, or runs it.
bool IsInUse(const std::string& path, uint32_t error);

// The same for a folder that could not be made.
std::string WhyNoFolder(const std::string& folder, uint32_t error);

// The same for a copy, which may have failed on either side.
std::string WhyNotCopied(const std::string& source, const std::string& target, uint32_t error);

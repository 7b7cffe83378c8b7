// Work on names and paths that needs no file system. Paths are narrow texts in the ANSI code page;
// a folder that is to have a name appended carries exactly one trailing backslash.
#pragma once

#include <string>
#include <string_view>

// A to Z become a to z; every other byte stays.
std::string ToLower(std::string_view text);

std::string WithTrailingBackslash(std::string_view path);

// Work on names and paths that needs no file system. Paths are narrow texts in the ANSI code page;
// a folder that is to have a name appended carries exactly one trailing backslash.
//
// On Japanese, Chinese and Korean Windows that code page has characters of two bytes, and the
// second byte of many (ソ, 表) is the byte of "\", of others a letter's. So everything here goes by
// characters, and whoever looks for a backslash or a letter in a path asks here.
#pragma once

#include <string>
#include <string_view>

// A to Z become a to z; every other character stays.
std::string ToLower(std::string_view text);

std::string WithTrailingBackslash(std::string_view path);

// How many characters the text has, which is how Windows counts a path's length.
size_t CharacterCount(std::string_view text);

// Where the last backslash of the path is, or npos.
size_t LastBackslash(std::string_view path);
// Where the first backslash at `from` or after it is, or npos. `from` is where a character begins.
size_t FindBackslash(std::string_view path, size_t from = 0);

// Whether Windows' calls open the entry of this name by it. They drop the dots and spaces at the
// end of a name, and take the name of a device (CON, AUX, COM1 ...) for the device in any folder,
// whatever extension follows it. Other systems make such names all the same, and Windows lists
// them.
bool IsOpenableName(std::string_view name);

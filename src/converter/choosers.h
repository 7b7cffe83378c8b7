// The three ways in which Windows lets a player point at files. Each yields nothing when the player
// thinks better of it.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "converter/base/code_page.h"

namespace texwain {

// They speak wide text, since their ANSI forms would give a name beyond the code page a look-alike.
std::optional<AnsiText> BrowseForFolder(HWND owner, const char* prompt);

// `filter` is a description and a pattern, each followed by a zero byte.
std::vector<AnsiText> ChooseFiles(HWND owner, const char* filter, const char* title);

// Releases the drop.
std::vector<AnsiText> TakeDroppedPaths(HDROP drop);

}  // namespace texwain

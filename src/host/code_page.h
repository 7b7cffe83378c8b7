// Between Windows' wide texts and our narrow ones, which are in the ANSI code page.
#pragma once

#include <string>
#include <string_view>

// A character that the code page lacks becomes "?", which no name on a disk has. Windows' own ANSI
// functions take a look-alike instead, and so turn one folder's name into another's.
std::string ToAnsi(std::wstring_view wide);

std::wstring ToWide(std::string_view text);

// Windows speaks wide text and the converter narrow text in the ANSI code page. Windows' own ANSI
// functions give a character that the code page lacks a look-alike, so that Ł in one file's name
// becomes L, the name of another file. Names here are converted strictly instead, and one that does
// not fit is refused.
#pragma once

#include <string>
#include <string_view>

namespace texwain {

inline constexpr char kNameDoesNotFit[] = "the name does not fit the system's ANSI code page";

struct AnsiText {
  // With "?" in place of each character that the code page lacks, so that it can be shown.
  std::string text;
  bool fits = true;
};

AnsiText ToAnsi(std::wstring_view wide);
std::wstring ToWide(std::string_view text);

}  // namespace texwain
